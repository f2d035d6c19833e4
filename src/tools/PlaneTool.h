#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/PlaneGeometry.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "platform/interaction/Tool.h"

namespace vesk
{

/// Base of the tools with which the user places a plane by three clicks, in a slice view or in 3-D. The first fixes a
/// point. The second turns the plane about that point: it holds both clicks and the direction of view. The third
/// chooses the side to which the normal points.
///
/// Meanwhile the point and the plane are shown by two nodes of the data storage.
class PlaneTool : public Tool
{
public:
  VESK_CLASS(PlaneTool, Tool);

  /// What ITK's object factory offers for this class, or null.
  itk::LightObject::Pointer CreateAnother() const override;

  /// Both forget the plane, and the clicks so far.
  void Activated() override { Reset(); }
  void Deactivated() override { Reset(); }

  /// Null before the second click.
  const PlaneGeometry* GetPlane() const { return m_Plane; }

protected:
  PlaneTool();

  /// False for a first press in a view that has no direction; the rest of that click is then refused too.
  virtual bool OnMousePressed(Action* action, const StateEvent* stateEvent);

  /// False for a second click on the first point, which is then as if it had not happened.
  virtual bool OnMouseReleased(Action* action, const StateEvent* stateEvent);
  virtual bool OnMouseMoved(Action* action, const StateEvent* stateEvent);

  /// From the third click until the next.
  bool IsPlaneFinished() const { return m_Stage == Stage::Finished; }

  /// In a 3-D view, the pointer's place on the near clipping plane.
  static Point3D GetPoint3dOnDisplay(const DisplayPositionEvent& event);

  /// Turns the drawn plane so that it holds the point. Does nothing for the first point.
  void UpdatePlaneData(const Point3D& point);

private:
  enum class Stage
  {
    Idle,
    PointPlaced,
    PlaneDefined,
    Finished
  };

  bool BeginPlacement(const DisplayPositionEvent& event);
  bool DefinePlane(const Point3D& secondPoint);
  void ChooseSide(const Point3D& pointOnSide);
  std::optional<Vector3D> NormalThrough(const Point3D& secondPoint) const;
  void Reset();

  Stage m_Stage = Stage::Idle;
  bool m_Pressed = false;
  Point3D m_FirstPoint = MakePoint(0, 0, 0);
  Vector3D m_ViewDirection = MakeVector(0, 0, 0);
  PlaneGeometry::Pointer m_Plane;

  PointSet::Pointer m_PointSet = PointSet::New();
  Surface::Pointer m_PlaneSurface = Surface::New();
  DataNode::Pointer m_PointSetNode;
  DataNode::Pointer m_PlaneNode;
};

} // namespace vesk
