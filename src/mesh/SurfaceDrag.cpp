#include "mesh/SurfaceDrag.h"

#include "platform/common/Log.h"

#include <vtkPolyData.h>

namespace vesk
{

std::optional<SurfaceDrag> SurfaceDrag::Begin(Surface& surface, InteractiveMesh* mesh, const Point3D& pointer,
                                              int rings, Grip grip)
{
  if (!mesh || mesh->GetNumberOfPoints() == 0)
  {
    VESK_WARN << "Stupid mesh without points! Won't work with it...";
    return std::nullopt;
  }

  SurfaceDrag drag;
  const Point3D pressed = surface.GetGeometry()->WorldToIndex(pointer);
  mesh->FindClosestPoint(pressed, drag.m_ClosestPointId);
  const Point3D vertex = mesh->GetPointReference(drag.m_ClosestPointId);
  if (vertex.EuclideanDistanceTo(pressed) > kReach)
  {
    VESK_WARN << "Too far away from mesh, ignoring click.";
    return std::nullopt;
  }

  drag.m_Surface = &surface;
  drag.m_Mesh = mesh;
  drag.m_LastWorldPosition = grip == Grip::Vertex ? surface.GetGeometry()->IndexToWorld(vertex) : pointer;
  drag.SetRadius(rings);
  return drag;
}

void SurfaceDrag::SetRadius(int rings)
{
  m_Mesh->SetInteractionRadius(rings);
  m_Mesh->CollectNeighborhood(m_Mesh, m_ClosestPointId);
}

void SurfaceDrag::SetMesh(InteractiveMesh& mesh)
{
  mesh.SetInteractionRadius(m_Mesh->GetInteractionRadius());
  mesh.CollectNeighborhood(&mesh, m_ClosestPointId);
  m_Mesh = &mesh;
}

void SurfaceDrag::MoveTo(const Point3D& pointer, ScalarAccessor scalars)
{
  m_Mesh->DeformNeighborhood(m_Surface->GetGeometry()->WorldToIndex(pointer - m_LastWorldPosition));
  m_Surface->SetVtkPolyData(MeshUtil::MeshToPolyData(*m_Mesh, scalars));
  m_LastWorldPosition = pointer;
}

} // namespace vesk
