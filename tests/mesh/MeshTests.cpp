#include "mesh/ANNkdTree.h"
#include "mesh/GeodesicSphere.h"
#include "mesh/MeshUtil.h"
#include "tests/support/Capture.h"

#include <itkLineCell.h>
#include <itkVertexCell.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <numbers>
#include <random>

namespace vesk
{
namespace
{

using test::ThrowsError;
using testing::ElementsAre;

/// The unit square, cut along the diagonal from point 0 to point 2.
TriangleMesh Square()
{
  return {{MakePoint(0, 0, 0), MakePoint(1, 0, 0), MakePoint(1, 1, 0), MakePoint(0, 1, 0)}, {{0, 1, 2}, {0, 2, 3}}};
}

template <template <class> class TCell>
void AddCell(IndexedMesh& mesh, unsigned int id, std::initializer_list<unsigned int> points)
{
  IndexedMesh::CellAutoPointer cell;
  cell.TakeOwnership(new TCell<IndexedMesh::CellType>);
  std::ranges::copy(points, cell->PointIdsBegin());
  mesh.SetCell(id, cell);
}

TEST(GeodesicSphere, IsAClosedOutwardFacingUnitSphere)
{
  const std::pair<TriangleMesh, unsigned int> cases[] = {{GeodesicSphere(1), 12},
                                                         {GeodesicSphere(9), 812},
                                                         {GeodesicSphere(16), 2562},
                                                         {HalvedGeodesicSphere(0), 12},
                                                         {HalvedGeodesicSphere(4), 2562}};
  for (const auto& [sphere, points] : cases)
  {
    const auto mesh = MakeInteractiveMesh(sphere);
    ASSERT_EQ(mesh->GetNumberOfPoints(), points);
    EXPECT_EQ(mesh->GetNumberOfEdges(), 3 * points - 6);
    EXPECT_EQ(mesh->GetNumberOfFaces(), 2 * points - 4);
    for (const itk::MeshEdge& edge : mesh->GetEdges())
      ASSERT_NE(edge.secondOpposite, itk::MeshEdge::kNone);

    const auto normals = PointNormals(sphere.points, sphere.triangles);
    for (unsigned int i = 0; i < points; ++i)
      ASSERT_NEAR(normals[i] * sphere.points[i].GetVectorFromOrigin(), 1.0, 1e-3);
  }
  EXPECT_THAT([] { GeodesicSphere(0); }, ThrowsError("frequency"));
}

TEST(GeodesicSphere, HalvingCutsTheArcsEvenlyAndTheOtherFormDoesNot)
{
  const auto angleToNeighbour = [](const TriangleMesh& sphere) {
    const Triangle& atCorner = sphere.triangles.front();
    return std::acos(sphere.points[atCorner[0]].GetVectorFromOrigin() *
                     sphere.points[atCorner[1]].GetVectorFromOrigin());
  };
  const double icosahedronArc = std::atan(2.0);
  EXPECT_NEAR(angleToNeighbour(HalvedGeodesicSphere(2)), icosahedronArc / 4, 1e-12);
  EXPECT_NEAR(angleToNeighbour(GeodesicSphere(4)), icosahedronArc / 2 - std::atan(std::tan(icosahedronArc / 2) / 2),
              1e-12);
}

TEST(TriangleMesh, MeasuresASphere)
{
  TriangleMesh sphere = GeodesicSphere(16);
  for (Point3D& point : sphere.points)
    point = MakePoint(500, -300, 900) + point.GetVectorFromOrigin() * 20.0;

  EXPECT_NEAR(EnclosedVolume(sphere.points, sphere.triangles) / (4.0 / 3.0 * std::numbers::pi * 8000), 1.0, 0.003);
  EXPECT_THAT(MeanCurvatures(sphere.points, sphere.triangles), testing::Each(testing::DoubleNear(1.0 / 20, 1e-4)));
}

TEST(IndexedTriangleMesh, ListsEdgesAndNeighboursInOrderOfDiscovery)
{
  const auto mesh = MakeInteractiveMesh(Square());

  std::vector<std::array<int, 4>> edges;
  for (const auto& [a, b, c, d] : mesh->GetEdges())
    edges.push_back({a, b, c, d});
  EXPECT_EQ(edges, (decltype(edges){{0, 1, 2, -1}, {1, 2, 0, -1}, {2, 0, 1, 3}, {2, 3, 0, -1}, {3, 0, 2, -1}}));
  EXPECT_THAT(mesh->GetPointEdges(0), ElementsAre(0, 2, 4));
  EXPECT_THAT(mesh->GetPointFaces(2), ElementsAre(0, 1));
  EXPECT_THAT(mesh->GetFaceNeighbours(0), ElementsAre(1, 1));
  EXPECT_EQ(mesh->FindEdge(1, 3), -1);
  EXPECT_EQ(mesh->GetOtherPoint(1, 2), -1);
}

TEST(IndexedTriangleMesh, AcceptsARepeatedTriangleButNoThirdWing)
{
  TriangleMesh square = Square();
  square.triangles.push_back({0, 2, 3});
  EXPECT_EQ(MakeInteractiveMesh(square)->GetNumberOfEdges(), 5u);

  square.triangles.push_back({0, 2, 4});
  EXPECT_THAT([&] { MakeInteractiveMesh(square); }, ThrowsError("does not have"));
  square.points.push_back(MakePoint(0, 0, 1));
  EXPECT_THAT([&] { MakeInteractiveMesh(square); }, ThrowsError("Mesh geometry is non-manifold!"));
}

TEST(IndexedTriangleMesh, NumbersTheEdgesOfLineCellsFirst)
{
  const auto mesh = MakeInteractiveMesh(Square());
  AddCell<itk::LineCell>(*mesh, 3, {3, 2});
  EXPECT_THAT([&] { mesh->BuildCellLinks(); }, ThrowsError("Missing boundary information!"));

  AddCell<itk::VertexCell>(*mesh, 4, {3});
  AddCell<itk::VertexCell>(*mesh, 5, {2});
  mesh->SetBoundaryAssignment(0, 3, 0, 4);
  mesh->SetBoundaryAssignment(0, 3, 1, 5);
  mesh->BuildCellLinks();
  EXPECT_EQ(mesh->GetNumberOfEdges(), 5u);
  EXPECT_EQ(mesh->FindEdge(2, 3), 0);
  EXPECT_EQ(mesh->GetEdges()[0].first, 3);
}

TEST(IndexedTriangleMesh, FindsTheFirstOfTheClosestPoints)
{
  unsigned int id = 99;
  EXPECT_TRUE(IndexedMesh::New()->FindClosestPoint(MakePoint(0, 0, 0), id));
  EXPECT_EQ(id, 99u);
  EXPECT_TRUE(MakeInteractiveMesh(Square())->FindClosestPoint(MakePoint(2, 0.5, 1), id));
  EXPECT_EQ(id, 1u);
}

TEST(InteractiveTriangleMesh, DragsRingsWithAGaussianFalloff)
{
  const TriangleMesh sphere = GeodesicSphere(8);
  const auto mesh = MakeInteractiveMesh(sphere);
  mesh->CollectNeighborhood(mesh, 0);
  mesh->DeformNeighborhood(MakePoint(1, 0, 0).GetVectorFromOrigin());

  // Round a corner of the icosahedron, ring r has 5 r points.
  std::map<long, int> pointsByPermille;
  for (unsigned int i = 0; i < sphere.points.size(); ++i)
    ++pointsByPermille[std::lround(1000 * (mesh->GetPointReference(i)[0] - sphere.points[i][0]))];
  EXPECT_EQ(pointsByPermille,
            (std::map<long, int>{{1000, 1}, {807, 5}, {424, 10}, {145, 15}, {32, 20}, {5, 25}, {0, 642 - 76}}));

  mesh->SetInteractionRadius(0);
  mesh->CollectNeighborhood(mesh, 7);
  EXPECT_EQ(mesh->GetNeighborhood().size(), 1u);
}

TEST(MeshUtil, KeepsPointOrderAndPointDataThroughPolyData)
{
  const TriangleMesh sphere = GeodesicSphere(3);
  const auto mesh = MakeInteractiveMesh(sphere);
  mesh->SetPointData(5, 2.5f);

  EXPECT_EQ(MeshUtil::MeshToPolyData(*mesh)->GetPointData()->GetScalars(), nullptr);
  EXPECT_NEAR(MeshUtil::MeshToPolyData(*mesh, MeanCurvatureAccessor)->GetPointData()->GetScalars()->GetTuple1(0), 1,
              1e-3);

  const auto copy = MeshUtil::MeshFromPolyData(MeshUtil::MeshToPolyData(*mesh, PointDataAccessor));
  EXPECT_EQ(copy->GetTriangleMesh().points, sphere.points);
  EXPECT_EQ(copy->GetTriangleMesh().triangles, sphere.triangles);
  EXPECT_EQ(PointDataAccessor(*copy).at(5), 2.5f);
  EXPECT_THAT([&] { copy->CollectNeighborhood(copy, 0); }, ThrowsError("cell links"));
}

TEST(MeshUtil, CutsPolygonsAndStripsIntoTriangles)
{
  const auto polyData = MeshUtil::MeshToPolyData(TriangleMesh{Square().points, {}});
  polyData->GetPolys()->InsertNextCell({0, 1, 2, 3});
  vtkNew<vtkCellArray> strips;
  strips->InsertNextCell({0, 1, 3, 2});
  polyData->SetStrips(strips);

  const auto [points, triangles] = MeshUtil::TrianglesFromPolyData(polyData);
  EXPECT_EQ(triangles.size(), 4u);
  EXPECT_THAT(PointNormals(points, triangles), testing::Each(MakePoint(0, 0, 1).GetVectorFromOrigin()));

  polyData->GetPolys()->InsertNextCell({0, 1, 4});
  EXPECT_THAT([&] { MeshUtil::TrianglesFromPolyData(polyData); }, ThrowsError("does not have"));
}

TEST(ANNkdTree, AnExactSearchEqualsBruteForce)
{
  constexpr int kDimension = 5, kPoints = 300, kNeighbours = 4;
  std::mt19937 random(1);
  std::vector<double> coordinates((kPoints + 1) * kDimension);
  std::ranges::generate(coordinates, [&] { return std::normal_distribution<>()(random); });
  const std::span query = std::span(coordinates).last(kDimension);

  std::vector<std::pair<double, int>> expected;
  for (int point = 0; point < kPoints; ++point)
  {
    expected.emplace_back(0.0, point);
    for (int axis = 0; axis < kDimension; ++axis)
      expected.back().first += std::pow(coordinates[point * kDimension + axis] - query[axis], 2);
  }
  std::ranges::sort(expected);

  const auto tree = itk::ANNkdTree::New();
  tree->SetPoints({coordinates.begin(), coordinates.end() - kDimension}, kDimension);
  int indices[kNeighbours];
  double distances[kNeighbours];
  tree->Search(query, kNeighbours, indices, distances, 0.0);
  for (int k = 0; k < kNeighbours; ++k)
  {
    EXPECT_EQ(indices[k], expected[k].second);
    EXPECT_DOUBLE_EQ(distances[k], expected[k].first);
  }

  tree->SetPoints({}, kDimension);
  EXPECT_THAT([&] { tree->Search(query, 1, indices, distances, 0.0); }, ThrowsError("among 0 points"));
}

} // namespace
} // namespace vesk
