#include "liver/planning/DeformableSurface.h"

#include "mesh/MeshUtil.h"

#include <vtkPolyData.h>

namespace vesk
{

void DeformableSurface::SetMesh(InteractiveMesh::Pointer mesh)
{
  if (mesh && !mesh->HasTables())
    mesh->BuildCellLinks();
  SetVtkPolyData(mesh ? MeshUtil::MeshToPolyData(*mesh) : nullptr);
  m_Mesh = mesh;
}

InteractiveMesh::Pointer DeformableSurface::GetMesh()
{
  if (!GetVtkPolyData())
    return nullptr;
  if (!m_Mesh || m_Mesh->GetNumberOfPoints() == 0 || m_Mesh->GetNumberOfCells() == 0)
    CreateMesh();
  return m_Mesh;
}

void DeformableSurface::CreateMesh()
{
  m_Mesh = nullptr; // also when the new one is refused
  m_Mesh = MakeInteractiveMesh(MeshUtil::TrianglesFromPolyData(GetVtkPolyData()));
}

bool DeformableSurface::HasRim()
{
  const InteractiveMesh::Pointer mesh = GetMesh();
  return mesh && std::ranges::count(mesh->GetEdges(), itk::MeshEdge::kNone, &itk::MeshEdge::secondOpposite) > 0;
}

void DeformableSurface::SetVtkPolyData(vtkPolyData* polyData, unsigned timeStep)
{
  if (timeStep == 0)
    m_Mesh = nullptr;
  Superclass::SetVtkPolyData(polyData, timeStep);
}

void DeformableSurface::Graft(const itk::DataObject* surface)
{
  Superclass::Graft(surface);
  CreateMesh();
}

} // namespace vesk
