#include "liver/Grids.h"
#include "liver/LiverPresegmentation.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/common/Volumes.h"
#include "platform/data/Space.h"

#include <gtest/gtest.h>
#include <itkIndexRange.h>
#include <itkNeighborhoodConnectedImageFilter.h>

#include <random>

namespace vesk::presegmentation
{
namespace
{

using Index = itk::Index<3>;
using Size = itk::Size<3>;
using Indices = itk::ImageRegionIndexRange<3>;
using vesk::volumes::Voxels;

TEST(InPatientAxes, UndoesFlipsAndPermutationsButKeepsATilt)
{
  const Matrix3D tilt = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 0, 0), 0.3).matrix;
  const auto stored = Grid::New();
  stored->SetRegions(Grid::SizeType{10, 20, 30});
  stored->SetSpacing(MakeVector(1, 2, 3));
  stored->SetDirection(MatrixFromColumns(Column(tilt, 1), -Column(tilt, 2), -Column(tilt, 0)));

  const auto grid = InPatientAxes(*stored);
  EXPECT_EQ(grid->GetDirection(), tilt);
  EXPECT_EQ(grid->GetSpacing(), MakeVector(3, 1, 2));
  EXPECT_EQ(grid->GetLargestPossibleRegion().GetSize(), (Grid::SizeType{30, 10, 20}));
  EXPECT_EQ(grid->GetOrigin(), stored->TransformIndexToPhysicalPoint<double>(Grid::IndexType{0, 19, 29}));
}

TEST(WithSpacing, PlacesVoxelsOfTheSpacingFromTheFirstOnAsFarAsTheExtentReaches)
{
  const Matrix3D tilt = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 0, 0), 0.3).matrix;
  const std::tuple<Grid::SizeType, itk::Vector<double, 3>, Grid::SizeType> cases[] = {
    {{224, 192, 128}, MakeVector(1.5, 1.5, 2), {112, 96, 64}},
    // 255 mm of slices hold 63 of 4 mm; 4.9 mm one voxel of 3 mm.
    {{224, 192, 85}, MakeVector(1.5, 1.5, 3), {112, 96, 63}},
    {{7, 480, 51}, MakeVector(0.7, 0.7, 5), {1, 112, 63}},
    // 10 × 0.3 is a little less than 3 in floating point, and still one voxel; slices of 5 mm are cut into 4 mm.
    {{10, 2, 1}, MakeVector(0.3, 1.5, 5), {1, 1, 1}},
  };
  for (const auto& [size, spacing, expected] : cases)
  {
    const auto grid = Grid::New();
    grid->SetRegions(size);
    grid->SetSpacing(spacing);
    grid->SetOrigin(MakePoint(-180, 40, 1200));
    grid->SetDirection(tilt);
    const auto result = WithSpacing(*grid, MakeVector(3, 3, 4));
    EXPECT_EQ(result->GetLargestPossibleRegion(), Grid::RegionType(expected)) << spacing;
    EXPECT_EQ(result->GetSpacing(), MakeVector(3, 3, 4));
    EXPECT_EQ(result->GetOrigin(), grid->GetOrigin());
    EXPECT_EQ(result->GetDirection(), tilt);
  }
  const auto grid = Grid::New();
  grid->SetRegions(Grid::SizeType{224, 192, 127});
  grid->SetSpacing(MakeVector(1.5, 1.5, 2));
  const auto half = Subsampled(*grid, 2);
  EXPECT_EQ(half->GetLargestPossibleRegion().GetSize(), (Grid::SizeType{112, 96, 63}));
  EXPECT_EQ(half->GetSpacing(), MakeVector(3, 3, 4));
}

TEST(LimitsInVoxels, AreTheTunedCountsOnTheTunedGridAndTheSameMillimetresOnOthers)
{
  // On 3 × 3 × 4 mm, the counts for which the steps were tuned, so that the result stays the same voxel for voxel.
  const std::pair<itk::Vector<double, 3>, VoxelLimits> cases[] = {
    {MakeVector(3, 3, 4), {20000, 20000, 4000, {4, 4, 1}, {2, 2, 1}, {5, 5, 2}, {3, 3, 3}, {2, 2, 1}}},
    // 54 mm³: 720 ml is 13,333.3 voxels, 144 ml 2,666.7; 4 mm is 0.67 slices, 8 mm 1.33 and 12 mm 2.
    {MakeVector(3, 3, 6), {13333, 13333, 2667, {4, 4, 1}, {2, 2, 1}, {5, 5, 1}, {3, 3, 2}, {2, 2, 1}}},
    // 19.6 mm³; 12 mm is 8.6 voxels, 6 mm 4.3, 15 mm 10.7 and 9 mm 6.4; no slice is within 4 mm, but seeds lie on all.
    {MakeVector(1.4, 1.4, 10), {36735, 36735, 7347, {9, 9, 0}, {4, 4, 0}, {11, 11, 1}, {6, 6, 1}, {4, 4, 0}}},
  };
  for (const auto& [spacing, expected] : cases)
  {
    const VoxelLimits limits = LimitsInVoxels(spacing);
    EXPECT_EQ((std::array{limits.smallestBody, limits.smallestLung, limits.smallestLiverCore}),
              (std::array{expected.smallestBody, expected.smallestLung, expected.smallestLiverCore}))
      << spacing;
    EXPECT_EQ(
      (std::array{limits.homogeneityRadius, limits.erosionRadius, limits.dilationRadius, limits.seedDistance}),
      (std::array{expected.homogeneityRadius, expected.erosionRadius, expected.dilationRadius, expected.seedDistance}))
      << spacing;
  }
}

TEST(FindLungSlices, WalksDownFromTheHead)
{
  using Areas = std::vector<std::size_t>;
  const std::pair<Areas, std::array<int, 4>> cases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 30, 69, 70, 100, 91, 90}, {11, 8, 6, 2}},
    {{5, 10, 50, 100}, {3, 2, -1, 0}},
    {{0, 0, 0, 100}, {3, 2, 1, 0}},
    {{80, 100, 80}, {1, -1, -1, 0}},
  };
  for (const auto& [areas, expected] : cases)
  {
    const LungSlices slices = FindLungSlices(areas).value();
    EXPECT_EQ((std::array{slices.top, slices.narrowing, slices.base, slices.bottom}), expected);
  }
  EXPECT_FALSE(FindLungSlices(Areas{0, 0}));
}

TEST(AnalyzeTorsoAndLungs, KeepsASecondLungOfMoreThanHalfTheSizeAmidAnyNumberOfSpecks)
{
  for (const auto& [secondWidth, expectedVoxels] : {std::pair{13u, 37 * 2400}, {12u, 24 * 2400}})
  {
    const auto image = CtImage::New();
    image->SetRegions(CtImage::SizeType{100, 100, 70});
    image->SetSpacing(MakeVector(3, 3, 4));
    image->Allocate();
    const Region lungs[] = {{{2, 2, 5}, {24, 40, 60}}, {{30, 2, 5}, {secondWidth, 40, 60}}};
    for (const auto& index : itk::ImageRegionIndexRange<3>(image->GetBufferedRegion()))
    {
      // Beside the body, more than 65,535 voxels of tissue that touch no other.
      const bool tissue = index[1] < 50 || (index[0] + index[1] + index[2]) % 2 == 0;
      image->SetPixel(index, tissue && !lungs[0].IsInside(index) && !lungs[1].IsInside(index) ? 0 : -1000);
    }
    const Torso torso = AnalyzeTorsoAndLungs(*image);
    EXPECT_EQ(MaskVolume(*torso.lungs), expectedVoxels * 36.0);
    EXPECT_EQ(torso.largestAirSpace, 24 * 2400 * 36.0);
  }
}

TEST(GrowHomogeneous, ReachesWhatItksNeighbourhoodGrowingReaches)
{
  // Soft tissue with a speck of bone in one voxel of a hundred, so that about half the boxes are homogeneous.
  const auto image = CtImage::New();
  image->SetRegions(CtImage::SizeType{30, 24, 12});
  image->Allocate();
  std::mt19937 random(7);
  std::ranges::generate(Voxels(*image), [&] { return std::uniform_int_distribution(0, 99)(random) == 0 ? 700 : 50; });

  // The region touches the image's border on two sides; the last seed lies on a speck, the one before outside.
  const Region region({0, 3, 2}, {25, 21, 9});
  std::vector<Index> seeds{{1, 4, 3}, {12, 12, 6}, {24, 23, 10}, {20, 2, 5}};
  for (const Index& index : Indices(region))
  {
    if (image->GetPixel(index) == 700)
    {
      seeds.push_back(index);
      break;
    }
  }

  const std::tuple<Size, short, short> cases[] = {
    {{2, 1, 1}, 0, 100}, {{1, 1, 0}, 0, 100}, {{0, 0, 0}, 50, 50}, {{2, 2, 1}, 0, 1000}, {{1, 1, 1}, 60, 100}};
  for (const auto& [radius, lower, upper] : cases)
  {
    const auto itkGrowing = itk::NeighborhoodConnectedImageFilter<CtImage, Mask>::New();
    itkGrowing->SetInput(Crop(*image, region));
    itkGrowing->SetRadius(radius);
    itkGrowing->SetLower(lower);
    itkGrowing->SetUpper(upper);
    itkGrowing->SetReplaceValue(1);
    for (const Index& seed : seeds)
      itkGrowing->AddSeed(seed);
    itkGrowing->Update();
    const Mask& expected = *itkGrowing->GetOutput();

    const auto mask = GrowHomogeneous(*image, region, seeds, lower, upper, radius);
    EXPECT_EQ(mask->GetBufferedRegion(), region);
    EXPECT_EQ(mask->GetOrigin(), expected.GetOrigin());
    EXPECT_TRUE(std::ranges::equal(Voxels(*mask), Voxels(expected))) << radius << " " << lower << " " << upper;
    EXPECT_GT(MaskVolume(*mask), 0);
  }
}

TEST(Presegmentation, FindsTheLandmarksAndTheCoreOfThePlainPhantomsLiver)
{
  const phantoms::Torso phantom = phantoms::PlainTorso();
  const auto image = MakeWorkingImage(*phantom.ct);

  const Torso torso = AnalyzeTorsoAndLungs(*image);
  const LungSlices slices = torso.slices.value();
  EXPECT_NEAR(slices.top, 47, 1);
  EXPECT_NEAR(slices.narrowing, 40, 1);
  EXPECT_NEAR(slices.base, 30, 1);
  EXPECT_NEAR(slices.bottom, 10, 3);

  const Region region = AnalyzeRibCage(*image, *torso.body, slices).value();
  EXPECT_EQ(region, Region({6, 8, 10}, {100, 80, 37}));

  const GreyRange range = AnalyzeLiverGrayscaleRange(*image, region).value();
  EXPECT_NEAR(range.lower, -4.5, 0.5);

  const auto liver = SegmentLiver(*image, region, slices.narrowing, range).mask;
  EXPECT_NEAR(MaskVolume(*liver) / (3 * 3 * 4), 21085, 0.05 * 21085);
  EXPECT_NEAR(Dice(*Resample(*liver, *phantom.ct), *phantom.liver), 0.85, 0.03);
}

TEST(Presegmentation, FindsTheSameLiverCoreAtAnyVoxelSize)
{
  // 1.5 × 1.5 × 3, 2 × 2 × 2, 1.1 × 2.3 × 3.1, 3 × 3 × 3 and 0.8 × 0.8 × 5 mm, near enough.
  for (const Size& size :
       {Size{224, 192, 85}, Size{168, 144, 128}, Size{305, 125, 83}, Size{112, 96, 85}, Size{420, 360, 51}})
  {
    const phantoms::Torso phantom = phantoms::PlainTorso({.size = size});
    const auto image = MakeWorkingImage(*phantom.ct);
    const Torso torso = AnalyzeTorsoAndLungs(*image);
    ASSERT_TRUE(torso.slices) << size;
    const Region region = AnalyzeRibCage(*image, *torso.body, *torso.slices).value();
    const RoughLiver liver =
      SegmentLiver(*image, region, torso.slices->narrowing, AnalyzeLiverGrayscaleRange(*image, region).value());
    // On the grid it was tuned for, the core holds 323 ml of the 1,036 ml liver.
    EXPECT_NEAR(liver.largestCore, 300'000, 60'000) << size;
    EXPECT_GT(Dice(*Resample(*liver.mask, *phantom.ct), *phantom.liver), 0.7) << size;
  }
}

TEST(Presegmentation, FindsTheLiverCoreOfOrdinaryScansAsOnTheGridItWasTunedFor)
{
  // Livers of 739 and 900 ml, the second with a tumour, both beside an organ of their grey value and below a heart;
  // their cores on the tuned grid hold about a third of them, and little more than the smallest a liver's may.
  for (const unsigned int seed : {103u, 107u})
  {
    const auto coreAt = [&](const std::array<double, 3>& spacing, bool flipped) {
      phantoms::TorsoOptions options = phantoms::OrdinaryScan(seed, spacing);
      options.lesion = seed == 107;
      options.neighbour = true;
      options.flipped = flipped;
      const phantoms::Torso phantom = phantoms::VaryingTorso(seed, options);
      const auto image = MakeWorkingImage(*phantom.ct);
      EXPECT_EQ(image->GetSpacing(), MakeVector(3, 3, 4));
      const Torso torso = AnalyzeTorsoAndLungs(*image);
      const Region region = AnalyzeRibCage(*image, *torso.body, torso.slices.value()).value();
      const GreyRange range = AnalyzeLiverGrayscaleRange(*image, region).value();
      const RoughLiver rough = SegmentLiver(*image, region, torso.slices->narrowing, range);
      EXPECT_GT(Dice(*Resample(*rough.mask, *phantom.ct), *phantom.liver), 0.75);
      return rough.largestCore;
    };
    const double tuned = coreAt({1.5, 1.5, 2}, false);
    const std::pair<std::array<double, 3>, bool> scans[] = {
      {{1.5, 1.5, 3}, false}, {{1.5, 1.5, 3}, true}, {{0.8, 0.8, 2.5}, true}, {{0.7, 0.7, 5}, false}};
    for (const auto& [spacing, flipped] : scans)
    {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << spacing[0] << " × " << spacing[2] << " mm");
      const double core = coreAt(spacing, flipped);
      EXPECT_GE(core, kSmallestLiverCoreMM3);
      // Only which of the scan's voxels lie nearest to those of the working image differs; at a tumour's border,
      // that moves the holes that it leaves in the slices.
      EXPECT_NEAR(core, tuned, 0.1 * tuned);
    }
  }
}

/// The rough mask of a phantom, on the phantom's grid.
Mask::Pointer RoughLiverOf(const phantoms::Torso& phantom)
{
  const auto image = MakeWorkingImage(*phantom.ct);
  const Torso torso = AnalyzeTorsoAndLungs(*image);
  const Region region = AnalyzeRibCage(*image, *torso.body, torso.slices.value()).value();
  const GreyRange range = AnalyzeLiverGrayscaleRange(*image, region).value();
  return Resample(*SegmentLiver(*image, region, torso.slices->narrowing, range).mask, *phantom.ct);
}

/// In mm³, the part of the mask outside the liver.
double OutsideTheLiver(const Mask& mask, const phantoms::Torso& phantom)
{
  std::size_t count = 0;
  for (std::size_t i = 0; i < mask.GetBufferedRegion().GetNumberOfPixels(); ++i)
    count += mask.GetBufferPointer()[i] && !phantom.liver->GetBufferPointer()[i];
  const auto spacing = mask.GetSpacing();
  return count * spacing[0] * spacing[1] * spacing[2];
}

TEST(Presegmentation, FindsTheSameLiverWithADarkTumourAndWithoutAHeartOfItsGreyValue)
{
  using Options = phantoms::TorsoOptions;
  const std::array<double, 3> thickSlices{0.8, 0.8, 5};
  // Each with the same torso without the tumour and the heart.
  const std::pair<Options, Options> cases[] = {
    {{.lesion = true}, {}},
    {{.spacing = {1.5, 1.5, 3}, .edgeWidth = 1, .lesion = true, .flipped = true},
     {.spacing = {1.5, 1.5, 3}, .edgeWidth = 1, .flipped = true}},
    {{.heart = true, .unenhanced = true}, {.unenhanced = true}},
    {{.spacing = thickSlices, .edgeWidth = 1, .heart = true, .unenhanced = true},
     {.spacing = thickSlices, .edgeWidth = 1, .unenhanced = true}},
  };
  for (const auto& [options, without] : cases)
  {
    for (const unsigned int seed : {0u, 100u})
    {
      const auto paint = [&](const Options& o) {
        return seed == 0 ? phantoms::PlainTorso(o) : phantoms::VaryingTorso(seed, o);
      };
      const phantoms::Torso phantom = paint(options);
      const phantoms::Torso plain = paint(without);
      const auto mask = RoughLiverOf(phantom);
      const auto expected = RoughLiverOf(plain);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " spacing " << phantom.ct->GetSpacing() << " lesion "
                                      << options.lesion << " heart " << options.heart);
      EXPECT_GT(MaskVolume(*mask), 0);
      // A mask that stays inside the liver, and the heart leaves no more than 10 ml of itself in it.
      EXPECT_LT(OutsideTheLiver(*mask, phantom), OutsideTheLiver(*expected, plain) + 10'000);
      EXPECT_GT(Dice(*mask, *expected), 0.97);
    }
  }
}

} // namespace
} // namespace vesk::presegmentation
