#include "platform/pipeline/ManualSegmentationToSurfaceFilter.h"

#include <gtest/gtest.h>
#include <vtkPolyData.h>

#include <numbers>
#include <random>

namespace vesk::test
{
namespace
{

constexpr unsigned kEdge = 25;
const Point3D kCentre = MakePoint(12, 12, 12);

Image::Pointer MaskOf(const std::function<bool(const Point3D&)>& contains)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), {kEdge, kEdge, kEdge});
  for (unsigned i = 0; unsigned char& voxel : mask->GetVoxels<unsigned char>())
  {
    voxel = contains(MakePoint(i % kEdge, i / kEdge % kEdge, i / kEdge / kEdge));
    ++i;
  }
  return mask;
}

vtkSmartPointer<vtkPolyData> SurfaceOf(const Image* mask, bool smooth = true, bool decimate = false)
{
  const auto filter = ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(mask);
  filter->SetSmooth(smooth);
  filter->SetDecimate(decimate);
  return filter->GetOutput()->GetVtkPolyData();
}

/// Positive for triangles that face outwards. Expects the surface to be closed.
double VolumeOf(vtkPolyData* surface)
{
  double volume = 0;
  std::map<std::pair<vtkIdType, vtkIdType>, int> crossings;
  for (vtkIdType cell = 0, size; cell < surface->GetNumberOfCells(); ++cell)
  {
    const vtkIdType* corners;
    surface->GetCellPoints(cell, size, corners);
    const auto at = [&](int corner) { return Vector3D(surface->GetPoint(corners[corner])); };
    volume += at(0) * itk::CrossProduct(at(1), at(2)) / 6;
    for (int i = 0; i < 3; ++i)
      crossings[std::minmax(corners[i], corners[(i + 1) % 3])] += corners[i] < corners[(i + 1) % 3] ? 1 : -1;
  }
  EXPECT_TRUE(std::ranges::all_of(crossings, [](const auto& edge) { return edge.second == 0; }));
  return volume;
}

TEST(ManualSegmentationToSurfaceFilter, WrapsABallInWorldSpaceAlsoWhereTheGridMirrors)
{
  const Image::Pointer mask = MaskOf([](const Point3D& p) { return p.EuclideanDistanceTo(kCentre) <= 9.5; });
  mask->GetGeometry()->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(2, 0, 0), MakeVector(0, 0, 2)), MakeVector(10, -20, 5)});
  const auto meanError = [](vtkPolyData* surface) {
    double sum = 0;
    for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
      sum += std::abs(Point3D(surface->GetPoint(i)).EuclideanDistanceTo(MakePoint(34, 4, 29)) - 19);
    return sum / static_cast<double>(surface->GetNumberOfPoints());
  };

  const auto stepped = SurfaceOf(mask, /*smooth=*/false), smooth = SurfaceOf(mask);
  const auto decimated = SurfaceOf(mask, /*smooth=*/true, /*decimate=*/true);
  for (vtkPolyData* surface : {stepped, smooth, decimated})
    EXPECT_NEAR(VolumeOf(surface) / (4 * std::numbers::pi / 3 * std::pow(19, 3)), 1, 0.03);
  EXPECT_LT(meanError(smooth), 0.7 * meanError(stepped));
  EXPECT_LT(decimated->GetNumberOfCells(), 0.6 * smooth->GetNumberOfCells());
}

TEST(ManualSegmentationToSurfaceFilter, SmoothingKeepsThinTubesAndSingleVoxels)
{
  const std::function<bool(const Point3D&)> shapes[] = {
    [](const Point3D& p) { return p == kCentre; }, [](const Point3D& p) { return p[0] == 12 && p[1] == 12; },
    [](const Point3D& p) { return std::hypot(p[0] - p[2], p[1] - 12) <= 1; },
    [](const Point3D& p) { return p[2] == 0; }};
  for (const auto& shape : shapes)
  {
    const Image::Pointer mask = MaskOf(shape);
    EXPECT_NEAR(VolumeOf(SurfaceOf(mask)) / VolumeOf(SurfaceOf(mask, /*smooth=*/false)), 1, 0.15) << &shape - shapes;
  }
}

TEST(ManualSegmentationToSurfaceFilter, IsClosedAroundAnyMaskAndEmptyWithoutAnObject)
{
  std::mt19937 random(1);
  EXPECT_GT(VolumeOf(SurfaceOf(MaskOf([&](const Point3D&) { return random() % 2 == 0; }))), 0);
  EXPECT_EQ(SurfaceOf(MaskOf([](const Point3D&) { return false; }), true, true)->GetNumberOfPoints(), 0);
}

} // namespace
} // namespace vesk::test
