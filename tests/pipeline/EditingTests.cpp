#include "platform/pipeline/CorrectorAlgorithm.h"
#include "platform/pipeline/OverwriteSliceImageFilter.h"
#include "platform/pipeline/PlaneCutFilter.h"
#include "tests/images/ObliqueImage.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>

namespace vesk
{
namespace
{

using test::ObliqueImage;
using test::ThrowsError;

TEST(OverwriteSliceImageFilter, ConvertsIntoOneSliceOfOneStepOnAnyAxis)
{
  for (const unsigned axis : {0u, 1u, 2u})
  {
    SCOPED_TRACE(axis);
    const Image::Pointer before = ObliqueImage({4, 5, 6, 2});
    const Image::Pointer volume = before->Clone();
    const auto slice = Image::New();
    slice->Initialize(PixelType::Of<float>(), *ExtractSlice(*volume, {axis, 3}, 1));
    std::ranges::transform(ExtractSlice(*volume, {axis, 3}, 1)->GetVoxels<short>(), slice->GetVoxels<float>().begin(),
                           std::negate());

    const auto writer = OverwriteSliceImageFilter::New();
    writer->SetInput(volume);
    writer->SetSliceImage(slice);
    writer->SetSliceDimension(axis);
    writer->SetSliceIndex(3);
    writer->SetTimeStep(1);
    const auto modified = volume->GetMTime();
    writer->Update();

    EXPECT_GT(volume->GetMTime(), modified);
    for (const Index3D& voxel : itk::ZeroBasedIndexRange<3>(itk::Size<3>{4, 5, 6}))
    {
      ASSERT_EQ(volume->GetPixelValue(voxel, 0), before->GetPixelValue(voxel, 0));
      ASSERT_EQ(volume->GetPixelValue(voxel, 1), before->GetPixelValue(voxel, 1) * (voxel[axis] == 3 ? -1 : 1));
    }

    writer->SetSliceDimension((axis + 1) % 3);
    EXPECT_THAT([&] { writer->Update(); }, ThrowsError("size"));
    writer->SetSliceIndex(6);
    EXPECT_THAT([&] { writer->Update(); }, ThrowsError("no slice 6"));
  }
}

TEST(PlaneCutFilter, ClearsTheSideOfTheNormalInAnObliqueImage)
{
  const Image::Pointer image = ObliqueImage({7, 8, 9});
  const Point3D origin = image->GetGeometry()->GetCenter() + MakeVector(0.1, 0.2, 0.3);
  const Vector3D normal = MakeVector(1, -2, 0.5);
  const auto plane = PlaneGeometry::New();
  plane->InitializePlane(origin, normal);

  const auto cutter = PlaneCutFilter::New();
  cutter->SetInput(image);
  EXPECT_THAT([&] { cutter->Update(); }, ThrowsError("No plane"));
  cutter->SetPlane(plane);
  cutter->Update();

  for (const Index3D& voxel : itk::ZeroBasedIndexRange<3>(itk::Size<3>{7, 8, 9}))
  {
    const bool above = normal * (image->GetGeometry()->VoxelToWorld(voxel) - origin) > 0;
    ASSERT_EQ(cutter->GetOutput()->GetPixelValue(voxel), above ? 0 : image->ComputeOffset(voxel));
  }
}

/// '#' is object that stays, '-' object that the stroke removes, and '+' background that it adds.
struct Correction
{
  const char* name;
  std::vector<std::array<double, 2>> stroke;
  std::vector<std::string> rows;
};

// clang-format off
const Correction kCorrections[] = {
  {"out and back", {{2, 1}, {6, 1}, {6, 3}, {2, 3}},
   {"###.....",
    "###++++.",
    "###++++.",
    "###++++.",
    "###....."}},
  {"out and back beyond the slice", {{2, 1}, {30, 1}, {30, 3}, {2, 3}},
   {"###...",
    "###+++",
    "###+++",
    "###+++",
    "###..."}},
  {"across, with an island that it does not touch", {{5, -4}, {5, 9}},
   {".........",
    ".####--.#",
    ".####--..",
    ".####--..",
    "........."}},
  {"across a line that holds together by its corners", {{0, 3}, {3, 0}},
   {"-.....",
    ".-....",
    "..#...",
    "...#..",
    "....#."}},
  {"from one object to another", {{0, 1}, {5, 1}},
   {"##..##",
    "##..##",
    "##..##"}},
  {"in, and no farther", {{0, 1}, {3, 1}},
   {"..###.",
    "..###.",
    "..###."}},
  {"a loop that stays outside", {{2, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}},
   {"#.....",
    "#.....",
    "#....."}},
};
// clang-format on

TEST(CorrectorAlgorithm, AddsWhatAStrokeEnclosesAndRemovesWhatItCutsOff)
{
  for (const auto& [name, vertices, rows] : kCorrections)
  {
    SCOPED_TRACE(name);
    const Image::Pointer mask =
      ExtractSlice(*ObliqueImage({unsigned(rows[0].size()), 2, unsigned(rows.size())}), {1, 1});
    std::vector<short> expected;
    auto pixel = mask->GetVoxels<short>().begin();
    for (const std::string& row : rows)
      for (const char symbol : row)
      {
        *pixel++ = symbol == '#' || symbol == '-';
        expected.push_back((symbol == '+') - (symbol == '-'));
      }

    const auto stroke = Contour::New();
    for (const auto [x, y] : vertices)
      stroke->AddVertex(mask->GetGeometry()->IndexToWorld(MakePoint(x, y, 0)));
    const auto corrector = CorrectorAlgorithm::New();
    corrector->SetInput(mask);
    corrector->SetContour(stroke);
    corrector->Update();

    const auto difference = corrector->GetDifferenceImage()->GetVoxels<short>();
    EXPECT_EQ(std::vector(difference.begin(), difference.end()), expected);
  }
}

} // namespace
} // namespace vesk
