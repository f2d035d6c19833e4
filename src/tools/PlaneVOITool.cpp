#include "tools/PlaneVOITool.h"

#include "platform/pipeline/PlaneCutFilter.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"
#include "tools/Icons.h"

namespace vesk
{
namespace
{

void CutMask(VolumeDataVtkMapper3D& mapper, const PlaneGeometry* plane)
{
  const auto cutter = PlaneCutFilter::New();
  cutter->SetPlane(plane);
  cutter->SetInput(mapper.GetMask());
  cutter->Update();
  mapper.SetMask(cutter->GetOutput());
  mapper.EnableMask();
}

} // namespace

const char* const* PlaneVOITool::GetXPM() const
{
  return icons::kCutVolume;
}

bool PlaneVOITool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseReleased(action, stateEvent))
    return false;
  DataNode* reference = GetReferenceNode();
  if (!reference)
    return false;

  if (!reference->GetBoolProperty("volumerendering").value_or(false))
  {
    SwitchOff();
    return false;
  }

  if (auto* mapper = reference->GetMapper<VolumeDataVtkMapper3D>(BaseRenderer::Standard3D); mapper && IsPlaneFinished())
  {
    CutMask(*mapper, GetPlane());
    RenderingManager::GetInstance()->ForceImmediateUpdateAll();
    SwitchOff();
  }
  return true;
}

} // namespace vesk
