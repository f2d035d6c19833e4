#pragma once

#include "platform/interaction/Interactor.h"

namespace vesk
{

/// Places a node's surface or box as a whole, from any view. With `Pattern::kAffineControlDrag`, and the control key
/// held, a drag with
/// - the left button moves it along with the pointer,
/// - the middle button turns it about its centre, as the pointer goes round that centre,
/// - the right button scales it about its centre: up enlarges, down shrinks.
///
/// It changes the time step that the view shows: the pose of `Posable` data, and otherwise the geometry.
class AffineInteractor : public Interactor
{
public:
  VESK_CLASS(AffineInteractor, Interactor);

  static Pointer New(std::string_view patternName, DataNode* node);

  /// Bids only in a view where the node is visible and has a shape.
  float CanHandleEvent(const StateEvent* stateEvent) const override;

protected:
  AffineInteractor(std::string_view patternName, DataNode* node);

private:
  struct PointerPosition
  {
    Point2D display;
    Point3D world; ///< in the plane through the centre that is parallel to the screen
  };
  using MotionRule = AffineTransform3D (*)(const Point3D& center, const PointerPosition& from,
                                           const PointerPosition& to);

  bool OnBegin(Action*, const StateEvent* stateEvent);
  bool OnTranslate(Action*, const StateEvent* stateEvent);
  bool OnRotate(Action*, const StateEvent* stateEvent);
  bool OnScale(Action*, const StateEvent* stateEvent);

  bool FollowPointer(const StateEvent* stateEvent, MotionRule rule);
  PointerPosition Locate(const DisplayPositionEvent& event) const;

  // Of the gesture that is under way.
  unsigned m_TimeStep = 0;
  Point3D m_Center;
  PointerPosition m_LastPosition;
};

} // namespace vesk
