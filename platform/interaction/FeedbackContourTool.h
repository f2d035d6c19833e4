#pragma once

#include "platform/data/Contour.h"
#include "platform/data/DataNode.h"
#include "platform/data/ImageSlice.h"
#include "platform/interaction/SegTool2D.h"

namespace vesk
{

/// A tool that shows a line in the slice views while the mouse is down, and turns it into pixels afterwards.
class FeedbackContourTool : public SegTool2D
{
public:
  VESK_CLASS(FeedbackContourTool, SegTool2D);

  /// Hides the contour, should the mouse still be down.
  void Deactivated() override;

  /// A contour of the world in the pixel coordinates of a 2-D image, with z = 0. Whole numbers are pixel centres or,
  /// with `wholeCorners`, corners: pixel (x, y) then reaches to (x + 1, y + 1). Null for a contour without vertices.
  static Contour::Pointer ProjectContourTo2DSlice(const Image& slice, const Contour& contour, bool wholeCorners);

  /// The way back into the world. Never null.
  static Contour::Pointer BackProjectContourFrom2DSlice(const Image& slice, const Contour& contour, bool wholeCorners);

  /// Gives `value` to the pixels whose centres lie inside, by the even-odd rule. The contour is taken as closed, and
  /// its whole numbers as pixel corners.
  static void FillContourInSlice(const Contour& projected, Image& slice, int value);

protected:
  explicit FeedbackContourTool(std::string_view patternName);

  /// In world millimetres. Never null; closed at first.
  Contour* GetFeedbackContour() const { return m_FeedbackContour; }

  /// Takes over the vertices.
  void SetFeedbackContour(const Contour& contour) { m_FeedbackContour->SetVertices(contour.GetVertices()); }

  /// The contour's node is in the data storage only while it is visible.
  void SetFeedbackContourVisible(bool visible);

  void SetFeedbackContourColor(const Color& color) { m_FeedbackNode->SetColor(color); }
  void SetFeedbackContourColorDefault();

  /// The three steps of drawing by hand. Each asks for a redraw of the event's view. The last hides the contour, keeps
  /// its vertices, and returns the event if it is a release in a slice view; otherwise null.
  void BeginFeedbackContour(const PositionEvent& event);
  void ExtendFeedbackContour(const PositionEvent& event);
  const PositionEvent* EndFeedbackContour(Action* action, const StateEvent* stateEvent);

  /// The slice of `image` that the plane shows. Tells the user when there is none.
  std::optional<SliceIndex> FindSliceToEdit(const Image& image, const PlaneGeometry& plane) const;

  /// Runs an `OverwriteSliceImageFilter`.
  static void WriteBackSlice(const Image& slice, const SliceIndex& place, Image& volume, unsigned timeStep);

private:
  Contour::Pointer m_FeedbackContour = Contour::New();
  DataNode::Pointer m_FeedbackNode = DataNode::New();
};

} // namespace vesk
