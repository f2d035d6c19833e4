#pragma once

#include "mesh/InteractiveTriangleMesh.h"
#include "platform/data/Surface.h"

namespace vesk
{

/// A surface whose first time step is also at hand as a mesh that can be dragged and searched with. The mesh has its
/// tables built, so the surface must be a manifold: whatever makes or takes a mesh throws if it is not.
class DeformableSurface : public Surface
{
public:
  VESK_CLASS(DeformableSurface, Surface);
  VESK_NEW();

  /// Keeps this very mesh, and makes time step 0 of it. Null leaves that step without polygons.
  void SetMesh(InteractiveMesh::Pointer mesh);

  /// Made from time step 0 when there is none, or an empty one. Null when that step has no poly data.
  InteractiveMesh::Pointer GetMesh();

  /// Replaces the mesh by a new one, made from time step 0.
  void CreateMesh();

  /// Whether the mesh has an edge with only one triangle, and so encloses no volume.
  bool HasRim();

  /// New polygons for time step 0 drop the mesh, so that the two never describe different shapes.
  void SetVtkPolyData(vtkPolyData* polyData, unsigned timeStep = 0) override;

  /// Also makes a mesh of its own.
  void Graft(const itk::DataObject* surface) override;

protected:
  DeformableSurface() = default;

private:
  InteractiveMesh::Pointer m_Mesh;
};

} // namespace vesk
