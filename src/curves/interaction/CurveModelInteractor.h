#pragma once

#include "platform/interaction/Interactor.h"

namespace vesk
{

class CurveModel;
class Geometry2D;

/// Lets the user drag a point of a curve model within the slice plane. Letting go interpolates the other time steps
/// anew.
///
/// The node's "VisualizationMode" says what can be grabbed: see `CurveVisualization`. A press that grabs nothing,
/// beside the points or on one that may not be picked, keeps the selection.
class CurveModelInteractor : public Interactor
{
public:
  VESK_CLASS(CurveModelInteractor, Interactor);

  /// `type` names a state pattern, such as `Pattern::kCurveModel`. The last argument has no effect.
  static Pointer New(const char* type, DataNode* node, int = 0) { return Adopt(new Self(type, node)); }

  /// How near a press must be to a point, in millimetres; 6.5 when new.
  void SetPrecision(float precision) { m_Precision = precision; }

  /// 1 near a point that could be grabbed.
  float CanHandleEvent(const StateEvent* stateEvent) const override;

protected:
  CurveModelInteractor(const char* type, DataNode* node) : Interactor(type, node) {}

  bool ExecuteAction(Action* action, const StateEvent* stateEvent) override;

private:
  /// The model as the view that sent an event shows it.
  struct Scene
  {
    CurveModel* model;
    unsigned timeStep;
    const Geometry2D* plane;
    int mode;
  };

  Scene SceneOf(const StateEvent* stateEvent) const;
  int PointNear(const Scene& scene, const Point3D& world) const;
  void Pick(const Scene& scene, const StateEvent* stateEvent);
  static bool Drag(const Scene& scene, const StateEvent* stateEvent);

  float m_Precision = 6.5f;
};

} // namespace vesk
