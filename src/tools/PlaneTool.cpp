#include "tools/PlaneTool.h"

#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"

#include <vtkCamera.h>
#include <vtkPlaneSource.h>
#include <vtkRenderer.h>

namespace vesk
{
namespace
{

constexpr double kDrawnEdgeMM = 1000;

/// Across the direction of view. Closer clicks span no plane, but only rounding noise.
constexpr double kShortestLineMM = 1e-6;

bool Is3D(const BaseRenderer* view)
{
  return view && view->GetMapperID() == BaseRenderer::Standard3D;
}

std::optional<Vector3D> ViewDirectionOf(const BaseRenderer* view)
{
  if (Is3D(view))
    return Vector3D(view->GetVtkRenderer()->GetActiveCamera()->GetDirectionOfProjection());
  const auto* plane = view ? dynamic_cast<const PlaneGeometry*>(view->GetCurrentWorldGeometry2D()) : nullptr;
  return plane ? std::optional(plane->GetNormal()) : std::nullopt;
}

DataNode::Pointer MakeFeedbackNode(const char* name, BaseData* data)
{
  const auto node = DataNode::New();
  node->SetName(name);
  node->SetBoolProperty("helper object", true);
  node->SetData(data);
  return node;
}

} // namespace

PlaneTool::PlaneTool()
  : Tool(Pattern::kPressMoveRelease), m_PointSetNode(MakeFeedbackNode("Plane point", m_PointSet)),
    m_PlaneNode(MakeFeedbackNode("Plane", m_PlaneSurface))
{
  ConnectAction(ActionId::kPress, &Self::OnMousePressed);
  ConnectAction(ActionId::kMove, &Self::OnMouseMoved);
  ConnectAction(ActionId::kRelease, &Self::OnMouseReleased);
}

itk::LightObject::Pointer PlaneTool::CreateAnother() const
{
  const Pointer offered = itk::ObjectFactory<Self>::Create();
  return offered ? Adopt<itk::LightObject>(offered) : nullptr;
}

bool PlaneTool::OnMousePressed(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  const bool first = m_Stage == Stage::Idle || m_Stage == Stage::Finished;
  m_Pressed = event && (!first || BeginPlacement(*event));
  if (!m_Pressed)
    return false;

  if (m_Stage == Stage::PointPlaced)
  {
    m_PlaneSurface->Clear();
    UpdatePlaneData(GetPoint3dOnDisplay(*event));
    SetFeedbackNodeShown(m_PlaneNode, true);
  }
  RenderingManager::GetInstance()->ForceImmediateUpdateAll();
  return true;
}

bool PlaneTool::OnMouseMoved(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  if (!event || !m_Pressed)
    return false;

  if (m_Stage == Stage::PointPlaced)
    UpdatePlaneData(GetPoint3dOnDisplay(*event));
  else
    m_PointSet->SetPoint(0, GetPoint3dOnDisplay(*event));
  RenderingManager::GetInstance()->ForceImmediateUpdateAll();
  return true;
}

bool PlaneTool::OnMouseReleased(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  if (!event || !std::exchange(m_Pressed, false))
    return false;

  if (m_Stage == Stage::PointPlaced)
    return DefinePlane(GetPoint3dOnDisplay(*event));

  if (m_Stage == Stage::PlaneDefined)
    ChooseSide(event->GetWorldPosition());
  else
  {
    m_FirstPoint = GetPoint3dOnDisplay(*event);
    m_PointSet->SetPoint(0, m_FirstPoint);
    m_Stage = Stage::PointPlaced;
  }
  return true;
}

bool PlaneTool::BeginPlacement(const DisplayPositionEvent& event)
{
  const std::optional<Vector3D> direction = ViewDirectionOf(event.GetSender());
  if (!direction)
    return false;

  Reset();
  m_ViewDirection = *direction;
  m_PointSet->SetPoint(0, GetPoint3dOnDisplay(event));
  SetFeedbackNodeShown(m_PointSetNode, true);
  return true;
}

bool PlaneTool::DefinePlane(const Point3D& secondPoint)
{
  const std::optional<Vector3D> normal = NormalThrough(secondPoint);
  if (!normal)
  {
    SetFeedbackNodeShown(m_PlaneNode, false);
    return false;
  }

  UpdatePlaneData(secondPoint);
  m_Plane = PlaneGeometry::New();
  m_Plane->InitializePlane(m_FirstPoint, *normal);
  m_Stage = Stage::PlaneDefined;
  return true;
}

void PlaneTool::ChooseSide(const Point3D& pointOnSide)
{
  if (m_Plane->SignedDistance(pointOnSide) <= 0)
    m_Plane->InitializePlane(m_FirstPoint, -m_Plane->GetNormal());
  SetFeedbackNodeShown(m_PointSetNode, false);
  SetFeedbackNodeShown(m_PlaneNode, false);
  m_Stage = Stage::Finished;
}

Point3D PlaneTool::GetPoint3dOnDisplay(const DisplayPositionEvent& event)
{
  if (!Is3D(event.GetSender()))
    return event.GetWorldPosition();

  vtkRenderer* renderer = event.GetSender()->GetVtkRenderer();
  renderer->SetDisplayPoint(event.GetDisplayPosition()[0], event.GetDisplayPosition()[1], 0);
  renderer->DisplayToWorld();
  return Point3D(renderer->GetWorldPoint());
}

void PlaneTool::UpdatePlaneData(const Point3D& point)
{
  const std::optional<Vector3D> normal = NormalThrough(point);
  if (!normal)
    return;

  vtkNew<vtkPlaneSource> square;
  square->SetOrigin(0, 0, 0);
  square->SetPoint1(kDrawnEdgeMM, 0, 0);
  square->SetPoint2(0, kDrawnEdgeMM, 0);
  square->SetCenter(m_FirstPoint[0], m_FirstPoint[1], m_FirstPoint[2]);
  square->SetNormal((*normal)[0], (*normal)[1], (*normal)[2]);
  square->Update();
  m_PlaneSurface->SetVtkPolyData(square->GetOutput());
}

std::optional<Vector3D> PlaneTool::NormalThrough(const Point3D& secondPoint) const
{
  const Vector3D normal = itk::CrossProduct(m_ViewDirection, secondPoint - m_FirstPoint);
  return normal.GetNorm() > kShortestLineMM ? std::optional(normal) : std::nullopt;
}

void PlaneTool::Reset()
{
  SetFeedbackNodeShown(m_PointSetNode, false);
  SetFeedbackNodeShown(m_PlaneNode, false);
  m_Plane = nullptr;
  m_Pressed = false;
  m_Stage = Stage::Idle;
}

} // namespace vesk
