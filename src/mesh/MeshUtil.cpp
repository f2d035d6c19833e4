#include "mesh/MeshUtil.h"

#include "platform/common/Error.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <algorithm>

namespace vesk
{
namespace
{

void RequireValidPointIds(vtkCellArray& cells, vtkIdType numberOfPoints)
{
  vtkDataArray* ids = cells.GetConnectivityArray();
  for (vtkIdType i = 0; i < ids->GetNumberOfTuples(); ++i)
  {
    if (ids->GetTuple1(i) < 0 || ids->GetTuple1(i) >= numberOfPoints)
      VESK_THROW_FROM("MeshUtil", "A cell names a point that the surface does not have.");
  }
}

vtkSmartPointer<vtkCellArray> Triangulate(vtkPolyData& polyData)
{
  RequireValidPointIds(*polyData.GetPolys(), polyData.GetNumberOfPoints());
  RequireValidPointIds(*polyData.GetStrips(), polyData.GetNumberOfPoints());

  vtkNew<vtkTriangleFilter> filter;
  filter->SetInputData(&polyData);
  filter->PassVertsOff();
  filter->PassLinesOff();
  filter->Update();
  return filter->GetOutput()->GetPolys();
}

} // namespace

std::vector<float> PointDataAccessor(const IndexedMesh& mesh)
{
  if (!mesh.GetPointData() || mesh.GetPointData()->Size() == 0)
    return {};
  std::vector<float> values = mesh.GetPointData()->CastToSTLConstContainer();
  values.resize(mesh.GetNumberOfPoints());
  return values;
}

std::vector<float> MeanCurvatureAccessor(const IndexedMesh& mesh)
{
  const auto [points, triangles] = mesh.GetTriangleMesh();
  const std::vector<double> curvatures = MeanCurvatures(points, triangles);
  return {curvatures.begin(), curvatures.end()};
}

vtkSmartPointer<vtkPolyData> MeshUtil::MeshToPolyData(const TriangleMesh& mesh)
{
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  for (const Point3D& point : mesh.points)
    points->InsertNextPoint(point.GetDataPointer());

  vtkNew<vtkCellArray> polygons;
  for (const auto& [a, b, c] : mesh.triangles)
    polygons->InsertNextCell({a, b, c});

  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  polyData->SetPolys(polygons);
  return polyData;
}

vtkSmartPointer<vtkPolyData> MeshUtil::MeshToPolyData(const IndexedMesh& mesh, ScalarAccessor accessor)
{
  auto polyData = MeshToPolyData(mesh.GetTriangleMesh());
  const std::vector<float> values = accessor ? accessor(mesh) : std::vector<float>();
  if (!values.empty())
  {
    vtkNew<vtkFloatArray> scalars;
    std::ranges::copy(values, scalars->WritePointer(0, values.size()));
    polyData->GetPointData()->SetScalars(scalars);
  }
  return polyData;
}

TriangleMesh MeshUtil::TrianglesFromPolyData(vtkPolyData* polyData)
{
  TriangleMesh mesh;
  if (!polyData)
    return mesh;

  mesh.points.resize(polyData->GetNumberOfPoints());
  for (std::size_t id = 0; id < mesh.points.size(); ++id)
    polyData->GetPoint(id, mesh.points[id].GetDataPointer());

  const auto triangles = Triangulate(*polyData);
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  for (triangles->InitTraversal(); triangles->GetNextCell(count, ids);)
  {
    if (count == 3)
      std::copy_n(ids, 3, mesh.triangles.emplace_back().begin());
  }
  return mesh;
}

InteractiveMesh::Pointer MeshUtil::MeshFromPolyData(vtkPolyData* polyData)
{
  auto mesh = InteractiveMesh::New();
  mesh->SetTriangleMesh(TrianglesFromPolyData(polyData));
  if (vtkDataArray* scalars = polyData ? polyData->GetPointData()->GetScalars() : nullptr)
  {
    for (vtkIdType id = 0; id < std::min(scalars->GetNumberOfTuples(), polyData->GetNumberOfPoints()); ++id)
      mesh->SetPointData(id, static_cast<float>(scalars->GetComponent(id, 0)));
  }
  return mesh;
}

} // namespace vesk
