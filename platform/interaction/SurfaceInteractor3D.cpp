#include "platform/interaction/SurfaceInteractor3D.h"

#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/RenderingManager.h"

#include <vtkCamera.h>
#include <vtkGenericCell.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>
#include <vtkRenderer.h>
#include <vtkTriangleFilter.h>

namespace vesk
{

namespace
{

/// Keeps a ray through an edge from slipping between its two triangles.
constexpr double kEdgeToleranceMM = 1e-6;

struct Hit
{
  Point3D position;
  Vector3D normal;
};

/// Where the line from `from` to `to` first meets the polygons.
std::optional<Hit> FirstHit(vtkPolyData* polygons, const Point3D& from, const Point3D& to)
{
  vtkNew<vtkTriangleFilter> triangulation;
  triangulation->SetInputData(polygons);
  triangulation->PassVertsOff();
  triangulation->PassLinesOff();
  triangulation->Update();
  vtkPolyData* triangles = triangulation->GetOutput();

  std::optional<Hit> first;
  vtkNew<vtkGenericCell> triangle;
  for (vtkIdType id = 0; id < triangles->GetNumberOfCells(); ++id)
  {
    triangles->GetCell(id, triangle);
    Hit hit;
    double alongLine = 0;
    double inTriangle[3];
    int part = 0;
    if (!triangle->IntersectWithLine(from.data(), to.data(), kEdgeToleranceMM, alongLine, hit.position.data(),
                                     inTriangle, part))
      continue;

    vtkPolygon::ComputeNormal(triangle->GetPoints(), hit.normal.data());
    const bool nearer = !first || from.EuclideanDistanceTo(hit.position) < from.EuclideanDistanceTo(first->position);
    if (nearer && hit.normal.GetNorm() > 0)
      first = hit;
  }
  return first;
}

/// Null unless the event has a position in a 3-D view.
const Renderer3D* ViewOf(const StateEvent* stateEvent)
{
  const auto* event = EventAs<DisplayPositionEvent>(stateEvent);
  return event ? dynamic_cast<const Renderer3D*>(event->GetSender()) : nullptr;
}

/// The pointer of an event that has a view, at the depth of another point.
Point3D PointerAtDepthOf(const Point3D& point, const StateEvent* stateEvent)
{
  return ViewOf(stateEvent)->DisplayToWorld(EventAs<DisplayPositionEvent>(stateEvent)->GetDisplayPosition(), point);
}

} // namespace

SurfaceInteractor3D::SurfaceInteractor3D(std::string_view patternName, DataNode* node) : Interactor(patternName, node)
{
  ConnectAction(ActionId::kPick, &Self::OnPick);
  ConnectAction(ActionId::kDragPicked, &Self::OnDrag);
}

float SurfaceInteractor3D::CanHandleEvent(const StateEvent* stateEvent) const
{
  return ViewOf(stateEvent) ? Superclass::CanHandleEvent(stateEvent) : 0.0f;
}

bool SurfaceInteractor3D::OnPick(Action*, const StateEvent* stateEvent)
{
  m_Surface = dynamic_cast<Surface*>(GetData());
  const std::optional<Grip> grip = FindGrip(stateEvent);
  if (grip)
  {
    m_Grip = *grip;
    BeginDrag(*m_Surface, m_Grip);
  }
  RaiseEvent(grip ? EventId::kYes : EventId::kNo, stateEvent);
  return grip.has_value();
}

bool SurfaceInteractor3D::OnDrag(Action*, const StateEvent* stateEvent)
{
  if (!ViewOf(stateEvent) || !m_Surface || m_Surface != GetData())
    return false;

  Drag(*m_Surface, m_Grip, PointerAtDepthOf(m_Grip.position, stateEvent) - m_Grip.position);
  m_Surface->Modified();
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

std::optional<SurfaceInteractor3D::Grip> SurfaceInteractor3D::FindGrip(const StateEvent* stateEvent) const
{
  const Renderer3D* view = ViewOf(stateEvent);
  if (!view || !m_Surface || !GetDataNode()->IsVisible(view))
    return std::nullopt;

  const unsigned timeStep = view->GetTimeStep(m_Surface);
  const auto polygons = m_Surface->GetWorldPolyData(timeStep);
  if (!polygons || polygons->GetNumberOfCells() == 0)
    return std::nullopt;

  vtkCamera* camera = view->GetVtkRenderer()->GetActiveCamera();
  const Vector3D toViewer(camera->GetViewPlaneNormal());
  const Point3D midway = PointerAtDepthOf(Point3D(polygons->GetCenter()), stateEvent);
  const Vector3D reach = toViewer * polygons->GetLength();
  const std::optional<Hit> hit = FirstHit(polygons, midway + reach, midway - reach);
  if (!hit)
    return std::nullopt;

  // The camera's own up vector need not lie in the view plane.
  Vector3D up(camera->GetViewUp());
  up -= toViewer * (up * toViewer);
  return Grip{.timeStep = timeStep,
              .position = hit->position,
              .normal = hit->normal * toViewer < 0 ? -hit->normal : hit->normal,
              .toViewer = toViewer,
              .viewUp = up / up.GetNorm()};
}

} // namespace vesk
