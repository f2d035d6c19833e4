#include "liver/planning/ResectionPlaneTools.h"

#include "liver/planning/Icons.h"
#include "platform/interaction/AffineInteractor3D.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/interaction/SurfaceDeformationInteractor3D.h"

namespace vesk
{

void ResectionPlaneTool::Activated()
{
  Superclass::Activated();
  DataNode* plane = GetWorkingNode();
  if (!plane)
    return;

  if (!m_Interactor || m_Interactor->GetDataNode() != plane)
    m_Interactor = CreateInteractor(plane);
  GlobalInteraction::GetInstance()->AddInteractor(m_Interactor);
}

void ResectionPlaneTool::Deactivated()
{
  Superclass::Deactivated();
  GlobalInteraction::GetInstance()->RemoveInteractor(m_Interactor);
}

const char* const* ResectionPlaneTranslationTool::GetXPM() const
{
  return icons::kLetterT;
}

Interactor::Pointer ResectionPlaneTranslationTool::CreateInteractor(DataNode* plane) const
{
  const auto interactor = AffineInteractor3D::New(Pattern::kAffine3D, plane);
  interactor->SetInteractionModeToTranslation();
  return interactor;
}

const char* const* ResectionPlaneRotationTool::GetXPM() const
{
  return icons::kLetterR;
}

Interactor::Pointer ResectionPlaneRotationTool::CreateInteractor(DataNode* plane) const
{
  const auto interactor = AffineInteractor3D::New(Pattern::kAffine3D, plane);
  interactor->SetInteractionModeToRotation();
  return interactor;
}

const char* const* ResectionPlaneDeformationTool::GetXPM() const
{
  return icons::kLetterD;
}

Interactor::Pointer ResectionPlaneDeformationTool::CreateInteractor(DataNode* plane) const
{
  return SurfaceDeformationInteractor3D::New(Pattern::kAffine3D, plane);
}

} // namespace vesk
