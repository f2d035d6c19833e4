#pragma once

#include "platform/data/DataNode.h"
#include "platform/interaction/SegTool2D.h"

#include <memory>

namespace vesk
{

class SurfaceDrag;

/// Corrects the working node, a lymph node (see `tools/LymphNode.h`), by dragging its surface in a slice view. While
/// the mouse is down the surface is shown in place of the mask. Afterwards mask, volume and diameter follow it.
///
/// The tool holds the lymph node of the last accepted press until it is deactivated or takes hold of another, and then
/// brings it up to date once more.
class InteractiveSurfaceTool : public SegTool2D
{
public:
  VESK_CLASS(InteractiveSurfaceTool, SegTool2D);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Lymph Node Correction"; }
  const char* GetGroup() const override { return "lymphnode_volumetry"; }

  void Deactivated() override;

  /// How many rings of edges around the dragged vertex follow it; 10 at first. It acts on a drag under way.
  void SetInteractionRadius(int rings);
  int GetInteractionRadius() const { return m_InteractionRadius; }

  /// On at first. While it is off, a release leaves the surface on show, and the mask waits for the deactivation.
  void SetUpdateAfterEachCorrection(bool update) { m_UpdateAfterEachCorrection = update; }
  bool GetUpdateAfterEachCorrection() const { return m_UpdateAfterEachCorrection; }

protected:
  InteractiveSurfaceTool();
  ~InteractiveSurfaceTool() override;

  /// A refused press leaves what the tool holds, and the rest of its gesture is refused too.
  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;

  /// Runs the lymph node's algorithm on the held surface, if there is one, and shows the results.
  void OneMoreSearchIteration();

private:
  void LetGo();

  // Of the last accepted press; both null while nothing is held.
  DataNode::Pointer m_WorkingNode;
  std::unique_ptr<SurfaceDrag> m_Drag;

  bool m_Dragging = false;
  int m_InteractionRadius = 10;
  bool m_UpdateAfterEachCorrection = true;
};

using InteractiveSurfaceToolFactory =
  ToolFactory<InteractiveSurfaceTool, "InteractiveSurfaceTool", "Lymph node correction tool">;

} // namespace vesk
