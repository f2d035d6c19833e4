#include "shapemodel/InteractiveSurface.h"

#include "mesh/MeshUtil.h"

namespace vesk
{

void InteractiveSurface::CreateMesh(unsigned timeStep)
{
  m_Meshes[timeStep] = MakeInteractiveMesh(MeshUtil::TrianglesFromPolyData(GetVtkPolyData(timeStep)));
}

InteractiveMesh* InteractiveSurface::GetMesh(unsigned timeStep) const
{
  const auto found = m_Meshes.find(timeStep);
  return found == m_Meshes.end() ? nullptr : found->second.GetPointer();
}

void InteractiveSurface::Clear()
{
  m_Meshes.clear();
  Superclass::Clear();
}

} // namespace vesk
