#include "mesh/GeodesicSphere.h"
#include "mesh/MeshRasteriser.h"
#include "tests/support/Capture.h"

#include <itkImageRegionConstIteratorWithIndex.h>
#include <itkVersor.h>

#include <algorithm>

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;

TriangleMesh Ball(const Point3D& centre, double radius)
{
  TriangleMesh ball = GeodesicSphere(2);
  for (Point3D& point : ball.points)
    point = centre + point.GetVectorFromOrigin() * radius;
  return ball;
}

bool InsideConvex(const TriangleMesh& mesh, const Point3D& point)
{
  const auto isBehind = [&](const Triangle& triangle) {
    const Point3D& a = mesh.points[triangle[0]];
    return itk::CrossProduct(mesh.points[triangle[1]] - a, mesh.points[triangle[2]] - a) * (point - a) < 0;
  };
  return std::ranges::all_of(mesh.triangles, isBehind);
}

Mask::Pointer PlainGrid()
{
  auto grid = Mask::New();
  grid->SetRegions(Mask::SizeType{24, 20, 12});
  return grid;
}

/// Turned, mirrored, anisotropic, and not starting at index 0.
Mask::Pointer AwkwardGrid()
{
  auto grid = Mask::New();
  grid->SetRegions(Mask::RegionType({-3, 2, 5}, {24, 20, 12}));
  grid->SetSpacing(MakeVector(0.8, 1.1, 2.0));
  grid->SetOrigin(MakePoint(40, -7, 3));
  itk::Versor<double> turn;
  turn.Set(MakeVector(1, 2, 3), 0.7);
  grid->SetDirection(turn.GetMatrix() * -1.0);
  return grid;
}

template <class Predicate>
int CountWrongVoxels(const Mask& mask, Predicate isInside)
{
  int wrong = 0;
  for (itk::ImageRegionConstIteratorWithIndex<Mask> it(&mask, mask.GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
    wrong += it.Get() != (isInside(mask.TransformIndexToPhysicalPoint<double>(it.GetIndex())) ? 1 : 0);
  return wrong;
}

TEST(RasteriseMesh, AgreesWithBruteForceWhereverTheMeshLies)
{
  const std::tuple<const char*, itk::Index<3>, double> cases[] = {{"inside", {9, 12, 11}, 7.3},
                                                                  {"cut by the low corner", {-3, 2, 5}, 9.3},
                                                                  {"cut by the high corner", {20, 21, 16}, 9.3},
                                                                  {"round the whole grid", {9, 12, 11}, 90.0},
                                                                  {"outside", {9, 12, 40}, 7.3}};
  const auto grid = AwkwardGrid();
  for (const auto& [name, centre, radius] : cases)
  {
    const TriangleMesh ball = Ball(grid->TransformIndexToPhysicalPoint<double>(centre), radius);
    const auto mask = RasteriseMesh(ball, *grid);
    EXPECT_EQ(mask->GetBufferedRegion(), grid->GetLargestPossibleRegion()) << name;
    EXPECT_EQ(CountWrongVoxels(*mask, [&](const Point3D& point) { return InsideConvex(ball, point); }), 0) << name;
  }
}

TEST(RasteriseMesh, LeavesNoHoleWhereASurfaceOverlapsItself)
{
  const TriangleMesh left = Ball(MakePoint(8.1, 9.2, 5.3), 5.0);
  const TriangleMesh right = Ball(MakePoint(13.1, 9.2, 5.3), 5.0);
  TriangleMesh both = left;
  const unsigned int shift = left.points.size();
  both.points.insert(both.points.end(), right.points.begin(), right.points.end());
  for (const auto& [a, b, c] : right.triangles)
    both.triangles.push_back({a + shift, b + shift, c + shift});

  const auto inEither = [&](const Point3D& point) { return InsideConvex(left, point) || InsideConvex(right, point); };
  EXPECT_EQ(CountWrongVoxels(*RasteriseMesh(both, *PlainGrid()), inEither), 0);
}

TEST(RasteriseMesh, GivesABoxOnVoxelCentresItsTrueVolumeHoweverItIsWound)
{
  TriangleMesh box;
  for (int corner = 0; corner < 8; ++corner)
    box.points.push_back(MakePoint(corner & 1 ? 7 : 2, corner & 2 ? 6 : 2, corner & 4 ? 5 : 2));
  for (const auto& [a, b, c, d] :
       {std::array{0u, 2u, 6u, 4u}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}})
    box.triangles.insert(box.triangles.end(), {{a, b, c}, {a, c, d}});

  const auto inBox = [](const Point3D& p) {
    return p[0] >= 2 && p[0] < 7 && p[1] >= 2 && p[1] < 6 && p[2] >= 2 && p[2] < 5;
  };
  EXPECT_EQ(CountWrongVoxels(*RasteriseMesh(box, *PlainGrid()), inBox), 0);

  box.points[3][1] = std::nan("");
  EXPECT_THAT([&] { RasteriseMesh(box, *PlainGrid()); }, test::ThrowsError("not finite"));
}

} // namespace
} // namespace vesk
