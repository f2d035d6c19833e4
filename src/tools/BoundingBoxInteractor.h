#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/data/DataStorage.h"
#include "platform/data/Surface.h"
#include "platform/interaction/Interactor.h"

namespace vesk
{

/// Resizes a box that is aligned with the world's axes, in a slice view. A press within a quarter of a millimetre of a
/// face takes hold of it and shows a double arrow; the drag moves that face, and the opposite one stays. At a thickness
/// of 1 mm the drag ends.
class BoundingBoxInteractor : public Interactor
{
public:
  VESK_CLASS(BoundingBoxInteractor, Interactor);

  /// `type` names the state pattern, usually `Pattern::kBoundingBox`. The hidden node "Arrow" is added below `node` and
  /// stays there; the storage may be null.
  static Pointer New(const char* type, DataNode* node, DataStorage* storage);

  /// The plain bid for any event while the node holds a box.
  float CanHandleEvent(const StateEvent* stateEvent) const override;

  /// Whether the point lies on a face. False without a box.
  bool IsInsideBoundingBoxArea(const Point3D& point) const;

protected:
  static constexpr int kNoMargin = -1;

  BoundingBoxInteractor(const char* type, DataNode* node, DataStorage* storage);

  /// Answers a press with `EventId::kYes` on a face, and with `EventId::kNo` elsewhere.
  virtual bool CheckPosition(Action* action, const StateEvent* stateEvent);

  /// Chooses the face at the point, and puts its arrow there. Near an edge no face is chosen.
  virtual bool DetermineBoundingBoxPosition(const Point3D& point);

  virtual bool InitializeResizing(Action* action, const StateEvent* stateEvent);
  virtual bool Resizing(Action* action, const StateEvent* stateEvent);
  virtual bool ShowArrow(Action* action, const StateEvent* stateEvent);

  /// Both hide the arrow.
  virtual bool NothingFound(Action* action, const StateEvent* stateEvent);
  virtual bool MouseReleased(Action* action, const StateEvent* stateEvent) { return NothingFound(action, stateEvent); }

  /// The face being dragged: 0 and 1 are front and back on x, 2 and 3 on y, 5 and 4 on z.
  int m_Margin = kNoMargin;

private:
  BoundingObject* GetBox() const { return dynamic_cast<BoundingObject*>(GetData()); }

  /// False when the box has become as thin as it may.
  bool MoveFace(BoundingObject& box, const Point3D& pointer);
  void FitArrowsTo(const BaseRenderer& view);
  void SetArrowVisible(bool visible);

  Point3D m_LastPosition = MakePoint(0, 0, 0);
  std::array<Surface::Pointer, 3> m_Arrows; ///< along x, y and z
  DataNode::Pointer m_ArrowNode = DataNode::New();
};

} // namespace vesk
