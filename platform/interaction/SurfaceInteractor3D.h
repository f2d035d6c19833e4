#pragma once

#include "platform/data/Surface.h"
#include "platform/interaction/Interactor.h"

namespace vesk
{

/// Lets the user take hold of a node's surface in a 3-D view and drag it. A subclass says what the drag does.
///
/// A press looks along the view ray for this surface alone, so it can be picked inside or behind another object. A
/// press that misses it, or finds its node hidden, is left to the view. Only the time step on show is edited.
class SurfaceInteractor3D : public Interactor
{
public:
  VESK_CLASS(SurfaceInteractor3D, Interactor);

  /// Bids for the events of 3-D views only.
  float CanHandleEvent(const StateEvent* stateEvent) const override;

protected:
  /// Where the user has taken hold, in world coordinates. The directions are unit vectors.
  struct Grip
  {
    unsigned timeStep = 0;
    Point3D position;
    Vector3D normal; ///< of the surface, on the viewer's side
    Vector3D toViewer;
    Vector3D viewUp;
  };

  SurfaceInteractor3D(std::string_view patternName, DataNode* node);

  virtual void BeginDrag(const Surface& surface, const Grip& grip) = 0;

  /// `motion` is the pointer's way since the press: millimetres in the view plane, at the depth of the grip.
  virtual void Drag(Surface& surface, const Grip& grip, const Vector3D& motion) = 0;

private:
  bool OnPick(Action* action, const StateEvent* stateEvent);
  bool OnDrag(Action* action, const StateEvent* stateEvent);

  std::optional<Grip> FindGrip(const StateEvent* stateEvent) const;

  WeakPointer<Surface> m_Surface;
  Grip m_Grip;
};

} // namespace vesk
