#pragma once

#include "tools/PlaneTool.h"

namespace vesk
{

/// Cuts away the side of the third click from the volume rendering of the reference image, and switches itself off. The
/// image itself is not changed, and cuts add up.
///
/// While the reference node's "volumerendering" is off, the tool ends at the first click.
class PlaneVOITool : public PlaneTool
{
public:
  VESK_CLASS(PlaneVOITool, PlaneTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Plane VOI tool"; }
  const char* GetGroup() const override { return "VOISelection"; }

protected:
  PlaneVOITool() = default;

  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;
};

using PlaneVOIToolFactory = ToolFactory<PlaneVOITool, "PlaneVOITool", "Plane VOI tool">;

} // namespace vesk
