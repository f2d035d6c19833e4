#include "platform/interaction/AffineInteractor.h"

#include "platform/data/Posable.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/RenderingManager.h"
#include "platform/rendering/WorldShape.h"

#include <vtkPolyData.h>

namespace vesk
{
namespace
{

constexpr double kPixelsToDoubleTheSize = 200;

/// The middle of what the event's view shows of the node; empty when it shows nothing.
std::optional<Point3D> VisibleCenter(const DataNode* node, const Event* event)
{
  const BaseRenderer* view = event ? event->GetSender() : nullptr;
  if (!node || !view || !node->IsVisible(view))
    return std::nullopt;

  const vtkSmartPointer<vtkPolyData> shape = WorldShapeOf(node->GetData(), view->GetTimeStep(node->GetData()));
  if (shape->GetNumberOfPoints() == 0)
    return std::nullopt;
  return Point3D(shape->GetCenter());
}

} // namespace

AffineInteractor::Pointer AffineInteractor::New(std::string_view patternName, DataNode* node)
{
  return Adopt(new Self(patternName, node));
}

AffineInteractor::AffineInteractor(std::string_view patternName, DataNode* node) : Interactor(patternName, node)
{
  ConnectAction(ActionId::kBeginPlacing, &Self::OnBegin);
  ConnectAction(ActionId::kTranslate, &Self::OnTranslate);
  ConnectAction(ActionId::kRotate, &Self::OnRotate);
  ConnectAction(ActionId::kScale, &Self::OnScale);
}

float AffineInteractor::CanHandleEvent(const StateEvent* stateEvent) const
{
  return VisibleCenter(GetDataNode(), stateEvent->GetEvent()) ? Superclass::CanHandleEvent(stateEvent) : 0.0f;
}

bool AffineInteractor::OnBegin(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  const std::optional<Point3D> center = VisibleCenter(GetDataNode(), event);
  if (!center)
  {
    ResetToStartState();
    return false;
  }

  m_TimeStep = event->GetSender()->GetTimeStep(GetData());
  m_Center = *center;
  m_LastPosition = Locate(*event);
  return true;
}

bool AffineInteractor::OnTranslate(Action*, const StateEvent* stateEvent)
{
  return FollowPointer(stateEvent, [](const Point3D&, const PointerPosition& from, const PointerPosition& to) {
    return AffineTransform3D{.offset = to.world - from.world};
  });
}

bool AffineInteractor::OnRotate(Action*, const StateEvent* stateEvent)
{
  return FollowPointer(stateEvent, [](const Point3D& center, const PointerPosition& from, const PointerPosition& to) {
    // Closer to the centre than this, the pointer's direction from it is mere rounding.
    constexpr double kLeastSweptAreaMM2 = 1e-6;
    const Vector3D before = from.world - center;
    const Vector3D after = to.world - center;
    const Vector3D axis = itk::CrossProduct(before, after);
    if (axis.GetNorm() < kLeastSweptAreaMM2)
      return AffineTransform3D();
    return AffineTransform3D::Rotation(center, axis, std::atan2(axis.GetNorm(), before * after));
  });
}

bool AffineInteractor::OnScale(Action*, const StateEvent* stateEvent)
{
  return FollowPointer(stateEvent, [](const Point3D& center, const PointerPosition& from, const PointerPosition& to) {
    const double factor = std::exp2((to.display[1] - from.display[1]) / kPixelsToDoubleTheSize);
    return AffineTransform3D::About(center, AffineTransform3D().matrix * factor);
  });
}

bool AffineInteractor::FollowPointer(const StateEvent* stateEvent, MotionRule rule)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  BaseData* data = GetData();
  if (!event || !event->GetSender() || !data)
    return false;

  const PointerPosition position = Locate(*event);
  const AffineTransform3D motion = rule(m_Center, m_LastPosition, position);
  m_LastPosition = position;

  if (auto* posable = dynamic_cast<Posable*>(data))
    posable->TransformModel(motion, m_TimeStep);
  else
    data->GetGeometry(m_TimeStep)->Compose(motion);
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

AffineInteractor::PointerPosition AffineInteractor::Locate(const DisplayPositionEvent& event) const
{
  const Point2D& display = event.GetDisplayPosition();
  if (const auto* view = dynamic_cast<const Renderer3D*>(event.GetSender()))
    return {display, view->DisplayToWorld(display, m_Center)};

  const Geometry2D& slice = *event.GetSender()->GetCurrentWorldGeometry2D();
  return {display, m_Center + (slice.Project(event.GetWorldPosition()) - slice.Project(m_Center))};
}

} // namespace vesk
