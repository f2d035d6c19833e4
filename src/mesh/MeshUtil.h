#pragma once

#include "mesh/InteractiveTriangleMesh.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace vesk
{

/// Gives one value for each point of a mesh, or none at all.
using ScalarAccessor = std::vector<float> (*)(const IndexedMesh&);

/// The mesh's point data, with 0 for points that have none; empty when no point has any.
std::vector<float> PointDataAccessor(const IndexedMesh& mesh);

/// The mean curvature at each point (see `MeanCurvatures`).
std::vector<float> MeanCurvatureAccessor(const IndexedMesh& mesh);

/// Conversions between our meshes and VTK's. All keep the order and the coordinates of the points.
namespace MeshUtil
{

vtkSmartPointer<vtkPolyData> MeshToPolyData(const TriangleMesh& mesh);

/// With an accessor, its values become the point scalars.
vtkSmartPointer<vtkPolyData> MeshToPolyData(const IndexedMesh& mesh, ScalarAccessor accessor = nullptr);

/// Polygons and strips become triangles; vertices and lines are dropped. Null gives an empty mesh. Throws when a cell
/// names a point that is not there.
TriangleMesh TrianglesFromPolyData(vtkPolyData* polyData);

/// As `TrianglesFromPolyData`, with the point scalars as point data. The surface need not be a manifold, so the tables
/// are not built: call `BuildCellLinks` before walking the edges.
InteractiveMesh::Pointer MeshFromPolyData(vtkPolyData* polyData);

} // namespace MeshUtil
} // namespace vesk
