#pragma once

#include "platform/interaction/Interactor.h"
#include "platform/interaction/Tool.h"

namespace vesk
{

/// While it is active, the user can drag the resection plane in the 3-D view. The plane is the surface of working data
/// 0, as that is at activation; without such a node the tool does nothing.
class ResectionPlaneTool : public Tool
{
public:
  VESK_CLASS(ResectionPlaneTool, Tool);

  const char* GetGroup() const override { return "ResectionPlane"; }

  void Activated() override;
  void Deactivated() override;

protected:
  ResectionPlaneTool() : Tool(Pattern::kGlobal) {}

  /// Asked again only when the working node has changed.
  virtual Interactor::Pointer CreateInteractor(DataNode* plane) const = 0;

private:
  Interactor::Pointer m_Interactor;
};

/// Moves the plane: see `AffineInteractor3D`.
class ResectionPlaneTranslationTool : public ResectionPlaneTool
{
public:
  VESK_CLASS(ResectionPlaneTranslationTool, ResectionPlaneTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Translation"; }

protected:
  ResectionPlaneTranslationTool() = default;

  Interactor::Pointer CreateInteractor(DataNode* plane) const override;
};

/// Turns the plane about its centre: see `AffineInteractor3D`.
class ResectionPlaneRotationTool : public ResectionPlaneTool
{
public:
  VESK_CLASS(ResectionPlaneRotationTool, ResectionPlaneTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Rotation"; }

protected:
  ResectionPlaneRotationTool() = default;

  Interactor::Pointer CreateInteractor(DataNode* plane) const override;
};

/// Bends the plane, which needs a fine grid of vertices for that: see `SurfaceDeformationInteractor3D`.
class ResectionPlaneDeformationTool : public ResectionPlaneTool
{
public:
  VESK_CLASS(ResectionPlaneDeformationTool, ResectionPlaneTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Deformation"; }

protected:
  ResectionPlaneDeformationTool() = default;

  Interactor::Pointer CreateInteractor(DataNode* plane) const override;
};

using ResectionPlaneTranslationToolFactory =
  ToolFactory<ResectionPlaneTranslationTool, "ResectionPlaneTranslationTool", "Resection Plane Translation">;
using ResectionPlaneRotationToolFactory =
  ToolFactory<ResectionPlaneRotationTool, "ResectionPlaneRotationTool", "Resection Plane Rotation">;
using ResectionPlaneDeformationToolFactory =
  ToolFactory<ResectionPlaneDeformationTool, "ResectionPlaneDeformationTool", "Resection Plane Deformation">;

} // namespace vesk
