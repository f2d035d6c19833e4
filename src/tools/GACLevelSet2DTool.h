#pragma once

#include "platform/interaction/FeedbackContourTool.h"
#include "tools/FastMarchingRegion.h"

class vtkRenderWindow;

namespace vesk
{

/// Grows a `FastMarchingRegion` from a press in a slice of the reference image, and on release paints it, with its
/// holes filled, into that slice of the working image. With the control key it erases instead.
///
/// Dragging up lets the front run longer, and dragging right lets it pass stronger edges. The next press starts from
/// these settings. The tool has no factory: see `ToolManager::AddTool`.
class GACLevelSet2DTool : public FeedbackContourTool
{
public:
  VESK_CLASS(GACLevelSet2DTool, FeedbackContourTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Fast Marching"; }

protected:
  /// The control key swaps the values 0 and 1, and leaves any other.
  explicit GACLevelSet2DTool(int paintingPixelValue = 1);

  /// A press beside the image is accepted, but the rest of its gesture is refused.
  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;

  /// Also true, with nothing changed, when the view shows no slice of the working image.
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;
  bool OnInvertLogic(Action* action, const StateEvent* stateEvent) override;

  /// Shows the outer border of the first region in a 2-D mask; an empty contour when there is none.
  void UpdateFeedbackContour(const Image& region, vtkRenderWindow* window);

private:
  void TuneByDrag(const Vector2D& displayUnits);
  bool PaintContour(const PositionEvent& event, const SliceIndex& place, Image& working) const;

  int m_PaintingPixelValue;
  FastMarchingRegion m_Region;
  std::optional<Point2D> m_PressDisplayPosition; ///< empty unless the last press set a seed
};

} // namespace vesk
