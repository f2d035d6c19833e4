#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/data/ColorSequenceCycleH.h"
#include "platform/data/DataNode.h"
#include "platform/data/UIDGenerator.h"
#include "platform/interaction/SegTool2D.h"

namespace vesk
{

/// Places one spherical marker, as the node "Sphere" below the reference node: the press sets its centre, and the drag
/// its radius, which starts as 1 mm. The release switches the tool off.
///
/// It has no factory: see `ToolManager::AddTool`.
class PlaceSphereTool : public SegTool2D
{
public:
  VESK_CLASS(PlaceSphereTool, SegTool2D);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Zedeve"; }
  const char* GetGroup() const override { return "lymphnode_volumetry"; }

protected:
  PlaceSphereTool() : SegTool2D(Pattern::kPressMoveRelease) {}

  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;

private:
  DataNode::Pointer MakeSphereNode();

  ColorSequenceCycleH m_ColorSequence;
  UIDGenerator m_UIDGenerator{"Surface_", 8};
  Ellipsoid::Pointer m_Sphere; ///< null unless the last press was accepted
};

} // namespace vesk
