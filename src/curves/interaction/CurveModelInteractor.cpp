#include "curves/interaction/CurveModelInteractor.h"

#include "curves/model/CurveModel.h"
#include "curves/rendering/CurveVisualization.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"

namespace vesk
{
namespace
{

/// An action that other patterns may ask for, and that means nothing here.
constexpr int kIgnoredAction = 66;

bool MayBePicked(const CurveModel& model, int id, unsigned timeStep)
{
  const int curve = model.GetInteractionCurve();
  return model.GetInteractable(id) && (curve == -1 || model.HasPoint(curve, id)) &&
         (model.GetInteractionMode() == 0 ||
          model.GetCurveSegmentsContainer(timeStep)->GetPointLevel(id) == model.GetInteractionLevel());
}

/// Where the view shows a point of the model.
Point3D InWorld(const CurveModel& model, const CurvePoint& point, unsigned timeStep)
{
  return model.GetGeometry(timeStep)->IndexToWorld(Widen(point));
}

void AnnounceMove(CurveModel& model)
{
  model.InvokeEvent(CurveModelMoveEvent());
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace

float CurveModelInteractor::CanHandleEvent(const StateEvent* stateEvent) const
{
  const float plainBid = HasTransition(stateEvent->GetId()) ? kPlainBid : 0.0f;
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  const Scene scene = SceneOf(stateEvent);
  if (!event || !scene.model)
    return plainBid;
  if (!scene.model->GetPointSet(scene.timeStep))
    return 0.0f;

  bool isNear = false;
  if (scene.mode == CurveVisualization::kEditing)
    isNear = PointNear(scene, event->GetWorldPosition()) != -1;
  else if (scene.mode == CurveVisualization::kCrossings && scene.model->HasSelectedPoint(scene.timeStep))
    isNear = event->GetWorldPosition().SquaredEuclideanDistanceTo(
               InWorld(*scene.model, scene.model->GetSelectedPoint(scene.timeStep), scene.timeStep)) <
             SquaredPickRadius(m_Precision);
  return isNear ? 1.0f : plainBid;
}

bool CurveModelInteractor::ExecuteAction(Action* action, const StateEvent* stateEvent)
{
  const Scene scene = SceneOf(stateEvent);
  if (!scene.model)
    return false;
  scene.model->Expand(scene.timeStep + 1);

  switch (action->GetActionId())
  {
    case ActionId::kNothing:
    case kIgnoredAction:
      return true;
    case ActionId::kPick:
      Pick(scene, stateEvent);
      return true;
    case ActionId::kDragPicked:
      return Drag(scene, stateEvent);
    case ActionId::kDropPicked:
      scene.model->ComputeModelInterpolations();
      scene.model->RebuildCurves();
      AnnounceMove(*scene.model);
      return true;
    case ActionId::kUnselect:
      if (scene.mode == CurveVisualization::kEditing)
        scene.model->Unselect();
      return true;
    default:
      return Superclass::ExecuteAction(action, stateEvent);
  }
}

CurveModelInteractor::Scene CurveModelInteractor::SceneOf(const StateEvent* stateEvent) const
{
  auto* model = dynamic_cast<CurveModel*>(GetData());
  const auto* event = EventAs<Event>(stateEvent);
  const BaseRenderer* view = event ? event->GetSender() : nullptr;
  if (!model || !view)
    return {model, 0, nullptr, CurveVisualization::kCrossings};
  return {model, view->GetTimeStep(model), view->GetCurrentWorldGeometry2D(),
          CurveVisualization::ModeOf(*GetDataNode(), view)};
}

int CurveModelInteractor::PointNear(const Scene& scene, const Point3D& world) const
{
  return scene.model->SearchPoint(world, m_Precision, /*maxLevel=*/-1, scene.plane, scene.timeStep);
}

void CurveModelInteractor::Pick(const Scene& scene, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  const int id = event ? PointNear(scene, event->GetWorldPosition()) : -1;

  if (scene.mode == CurveVisualization::kEditing && id != -1 && MayBePicked(*scene.model, id, scene.timeStep))
  {
    scene.model->SetSelectedPointId(id);
    const Point3D& pressed = event->GetWorldPosition();
    const PositionEvent atPoint(event->GetSender(), {}, MakePoint(pressed[0], pressed[1]),
                                InWorld(*scene.model, scene.model->GetPoint(id, scene.timeStep), scene.timeStep));
    const StateEvent found(EventId::kYes, &atPoint);
    HandleEvent(&found);
    return;
  }

  // The pattern has left its checking state after a yes, and then ignores the no.
  if (scene.mode == CurveVisualization::kCrossings && id != -1 && id == scene.model->GetSelectedPointId())
    RaiseEvent(EventId::kYes, stateEvent);
  RaiseEvent(EventId::kNo, event ? stateEvent : nullptr);
}

bool CurveModelInteractor::Drag(const Scene& scene, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  if (!event || !scene.plane)
    return false;

  if (scene.model->HasSelectedPoint(scene.timeStep))
  {
    const Point3D from =
      scene.plane->Project(InWorld(*scene.model, scene.model->GetSelectedPoint(scene.timeStep), scene.timeStep));
    const Point3D to = scene.plane->Project(event->GetWorldPosition());
    const Vector3D delta = scene.model->GetGeometry(scene.timeStep)->WorldToIndex(to - from);
    scene.model->MovePoint(scene.model->GetSelectedPointId(), CurveVector(delta), scene.timeStep);
  }
  scene.model->RebuildCurve(scene.timeStep);
  AnnounceMove(*scene.model);
  return true;
}

} // namespace vesk
