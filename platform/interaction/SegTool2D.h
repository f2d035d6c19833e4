#pragma once

#include "platform/data/Image.h"
#include "platform/data/PlaneGeometry.h"
#include "platform/interaction/Tool.h"

namespace vesk
{

/// A tool that is worked with the mouse in the slice views.
class SegTool2D : public Tool
{
public:
  VESK_CLASS(SegTool2D, Tool);

  /// Finds the index axis that the plane cuts, and the slice that holds it. False, with both numbers unchanged, when
  /// the plane runs askew to the image's slices or misses the image, and for null.
  static bool DetermineAffectedImageSlice(const Image* image, const PlaneGeometry* plane, int& affectedDimension,
                                          int& affectedSlice);

  /// A copy of the slice that the event's view shows, at that view's time step: see `ExtractSlice`. Null when there is
  /// no such slice or time step, and for null.
  static Image::Pointer GetAffectedImageSliceAs2DImage(const PositionEvent* event, const Image* image);

protected:
  /// Connects the pattern's press, move, release and inversion to the handlers below.
  explicit SegTool2D(std::string_view patternName);

  /// Here these three only check that the event is a position event from a slice view, whatever its type and button.
  virtual bool OnMousePressed(Action* action, const StateEvent* stateEvent);
  virtual bool OnMouseMoved(Action* action, const StateEvent* stateEvent);
  virtual bool OnMouseReleased(Action* action, const StateEvent* stateEvent);

  /// The control key went down or came up. A tool that is deactivated while the key is down gets the second call then,
  /// without a user's event. Always true here.
  virtual bool OnInvertLogic(Action* action, const StateEvent* stateEvent);

  /// The plane that the event's view shows; null for null, and for a 3-D view.
  static const PlaneGeometry* GetPlaneOf(const Event* event);

  /// `GetAffectedImageSliceAs2DImage` of reference data 0.
  Image::Pointer GetAffectedReferenceSlice(const PositionEvent* event) const;

  /// Logs an error, and sends it as `ErrorMessage`.
  void InteractiveSegmentationBugMessage(const std::string& message) const;
};

} // namespace vesk
