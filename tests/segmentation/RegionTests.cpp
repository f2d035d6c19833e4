#include "segmentation/Morphology.h"
#include "segmentation/regions/FillAllHolesFilter.h"
#include "segmentation/regions/FillHolesFilter.h"
#include "segmentation/regions/GradientMagnitudeImageFilterMod.h"
#include "segmentation/regions/OtsuThresholdConnectedImageFilter.h"
#include "segmentation/regions/SpecialConfidenceConnectedImageFilter.h"
#include "segmentation/regions/ThresholdRelabelerFilter.h"
#include "segmentation/regions/WatershedImmersion3DFilter.h"
#include "tests/segmentation/TestVolumes.h"

#include <itkBinaryFillholeImageFilter.h>
#include <itkConfidenceConnectedImageFilter.h>
#include <itkConnectedThresholdImageFilter.h>
#include <itkGradientMagnitudeImageFilter.h>

#include <deque>
#include <map>
#include <numeric>

namespace vesk::test
{
namespace
{

using testing::Each;
using testing::ElementsAre;

constexpr Size kCube{12, 12, 12};
constexpr itk::Offset<3> kFaceSteps[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

template <template <typename, typename> class TFilter>
auto FilterOn(const ShortVolume* input)
{
  const auto filter = TFilter<ShortVolume, ShortVolume>::New();
  filter->SetInput(input);
  return filter;
}

/// `label` on the voxels that a breadth-first search reaches from the seed within a window.
std::vector<double> Search(const ShortVolume& image, const Index& seed, double lowest, double highest, short label)
{
  const auto reached = NewVolumeOn<short>(image);
  for (std::deque open{seed}; !open.empty(); open.pop_front())
  {
    const Index p = open.front();
    if (!image.GetBufferedRegion().IsInside(p) || reached->GetPixel(p) || image.GetPixel(p) < lowest ||
        image.GetPixel(p) > highest)
      continue;
    reached->SetPixel(p, label);
    for (const auto& step : kFaceSteps)
      open.push_back(p + step);
  }
  return Values(reached);
}

/// How many of the image's voxels in the ball around `centre` do not hold `label`.
int OthersInBall(const ByteVolume& labels, const Index& centre, const Size& radius, int label)
{
  Region box(centre, Size::Filled(1));
  box.PadByRadius(radius);
  box.Crop(labels.GetBufferedRegion());
  int others = 0;
  for (const Index& p : Indices(box))
  {
    const auto along = [&](int axis) { return (p[axis] - centre[axis]) / (radius[axis] + 0.5); };
    others += std::hypot(along(0), along(1), along(2)) <= 1 && labels.GetPixel(p) != label;
  }
  return others;
}

TEST(Morphology, AgreesWithBruteForceUpToTheBorder)
{
  const auto noise = RandomVolume<short>({14, 12, 9}, 0, 59, /*seed=*/1);
  const auto labels = MapVoxels<unsigned char>(*noise, [](short value) { return std::min<short>(value, 2); });
  const auto specks = MapVoxels<unsigned char>(*noise, [](short value) { return value == 0; });
  for (const Size& radius : {Size{0, 0, 0}, Size{1, 1, 1}, Size{3, 2, 0}, Size{0, 2, 1}, Size{20, 0, 0}})
  {
    const auto eroded = Erode(*labels, radius, 2), dilated = Dilate(*specks, radius);
    for (const Index& p : Indices(labels->GetBufferedRegion()))
    {
      const bool lost = labels->GetPixel(p) == 2 && OthersInBall(*labels, p, radius, 2) > 0;
      ASSERT_EQ(eroded->GetPixel(p), lost ? 0 : labels->GetPixel(p)) << radius << p;
      ASSERT_EQ(dilated->GetPixel(p), OthersInBall(*specks, p, radius, 0) > 0) << radius << p;
    }
  }
}

TEST(OtsuConnected, GrowsOnEitherSideOfTheThresholdButNotIntoMarkers)
{
  const StreamCapture warnings(std::cerr);
  const auto image = RandomVolume<short>(kCube, 0, 200, /*seed=*/1, kShiftedStart);
  const Index dark = kShiftedStart + Size{5, 5, 5}, bright = kShiftedStart + Size{8, 8, 8};
  image->SetPixel(dark, 10);
  image->SetPixel(dark + kFaceSteps[0], kOutsideMarker);
  image->SetPixel(dark + kFaceSteps[1], kPassThroughMarker);
  image->SetPixel(bright, 190);

  const auto filter = FilterOn<itk::OtsuThresholdConnectedImageFilter>(image);
  EXPECT_THAT(Result(filter), Each(0));
  EXPECT_NEAR(filter->GetThreshold(), 100, 6);

  filter->GetConnectedThresholdFilter()->AddSeed(dark);
  filter->GetConnectedThresholdFilter()->SetReplaceValue(7);
  EXPECT_EQ(Result(filter), Search(*image, dark, 0, filter->GetThreshold(), 7));

  filter->GetConnectedThresholdFilter()->AddSeed(bright);
  filter->SegmentBelowThresholdOff();
  EXPECT_EQ(Result(filter), Search(*image, bright, filter->GetThreshold(), 200, 7));
}

TEST(SpecialConfidenceConnected, MeasuresTheClosedRegionWithoutMarkers)
{
  // The slab's outliers, a bright voxel and a marker, are holes in the first region, and the closing fills them.
  const auto inSlab = [](const Index& p) { return p[2] < 6; };
  const auto image = MakeVolume<short>(kCube, [&](const Index& p) { return inSlab(p) ? 98 + 4 * (p[0] % 2) : 500; });
  image->SetPixel({2, 2, 2}, 300);
  image->SetPixel({2, 8, 2}, kPassThroughMarker);
  image->SetPixel({5, 5, 6}, 115);
  const Index seed{8, 8, 2};

  std::vector<double> counted;
  for (const Index& p : Indices(Region(kCube)))
    if (inSlab(p) && image->GetPixel(p) != kPassThroughMarker)
      counted.push_back(image->GetPixel(p));
  const double mean = std::accumulate(counted.begin(), counted.end(), 0.0) / counted.size();
  double variance = 0;
  for (const double value : counted)
    variance += (value - mean) * (value - mean) / (counted.size() - 1.0);

  const auto filter = FilterOn<itk::SpecialConfidenceConnectedImageFilter>(image);
  filter->GetConfidenceConnectedFilter()->SetReplaceValue(9);
  EXPECT_THAT(Result(filter), Each(0));

  filter->AddSeed(seed);
  const double tolerance = 2.5 * std::sqrt(variance);
  EXPECT_EQ(Result(filter), Search(*image, seed, std::trunc(mean - tolerance), mean + tolerance, 9));
  EXPECT_NEAR(filter->GetMean(), mean, 1e-9);
  EXPECT_NEAR(filter->GetVariance(), variance, 1e-9);
  EXPECT_EQ(filter->GetOutput()->GetPixel({5, 5, 6}), 9) << "only the widened window takes this voxel";

  filter->GetConfidenceConnectedFilter()->SetMultiplier(1e6);
  EXPECT_THAT(Result(filter), Each(9));
  filter->ClearSeeds();
  EXPECT_THAT(Result(filter), Each(0));

  // ITK's filter would mark the region -1, which the measurement would take for background.
  filter->AddSeed(seed);
  for (const short replaceValue : {0, -1})
  {
    filter->GetConfidenceConnectedFilter()->SetReplaceValue(replaceValue);
    EXPECT_THROW(filter->Update(), itk::ExceptionObject);
  }
}

TEST(ThresholdRelabeler, KeepsTheFirstLargestComponent)
{
  for (unsigned int seed = 0; seed < 10; ++seed)
  {
    const auto image = RandomVolume<short>({7, 6, 5}, 0, 99, seed, kShiftedStart);
    std::vector<double> largest;
    for (const Index& p : Indices(image->GetBufferedRegion()))
      if (const auto component = Search(*image, p, 10, 22, 5);
          std::ranges::count(component, 5) > std::ranges::count(largest, 5))
        largest = component;

    const auto filter = FilterOn<itk::ThresholdRelabelerFilter>(image);
    filter->SetLowerThreshold(10);
    filter->SetUpperThreshold(22);
    filter->SetForegroundValue(5);
    EXPECT_EQ(Result(filter), largest) << "seed " << seed;
  }
}

TEST(ThresholdRelabeler, CopesWithMoreComponentsThanAShortCanNumber)
{
  const auto inBlob = [](const Index& p) { return p[2] == 45 && p[0] < 3; };
  const auto image =
    MakeVolume<short>({44, 44, 46}, [&](const Index& p) { return p[2] < 44 ? (p[0] + p[1] + p[2]) % 2 : inBlob(p); });
  const auto filter = FilterOn<itk::ThresholdRelabelerFilter>(image);
  filter->SetLowerThreshold(1);
  EXPECT_EQ(Result(filter), Values(MakeVolume<short>({44, 44, 46}, inBlob)));
}

TEST(ThresholdRelabeler, CutsItsSettingsToSixteenBits)
{
  const auto filter = FilterOn<itk::ThresholdRelabelerFilter>(Row<short>({kOutsideMarker, 4}));
  filter->SetUpperThreshold(32770);
  filter->SetForegroundValue(65536 + 3);
  EXPECT_THAT(Result(filter), ElementsAre(3, 0));
  filter->SetUpperThreshold(-32767);
  EXPECT_THAT(Result(filter), ElementsAre(0, 0));
  filter->SetLowerThreshold(0);
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("Lower threshold cannot be greater than upper threshold."));
}

TEST(FillAllHoles, AgreesWithItkInsideAnEmptyBorder)
{
  for (unsigned int seed = 0; seed < 20; ++seed)
  {
    const auto mask = RandomVolume<short>({13, 11, 9}, 0, 1 + seed % 3, seed, kShiftedStart);
    PaintFaces(*mask, 0);
    const auto oracle = itk::BinaryFillholeImageFilter<ByteVolume>::New();
    oracle->SetInput(MapVoxels<unsigned char>(*mask, [](short value) { return value != 0; }));
    oracle->SetForegroundValue(1);
    EXPECT_EQ(Result(FilterOn<itk::FillAllHolesFilter>(mask)), Result(oracle)) << "seed " << seed;
  }
}

TEST(FillAllHoles, CountsOnlyCornersAsOutside)
{
  EXPECT_THAT(Result(FilterOn<itk::FillAllHolesFilter>(Row<short>({0, 2, 0, 255, 0, 0}))),
              ElementsAre(0, 1, 1, 1, 0, 0));
  EXPECT_THAT(Result(FilterOn<itk::FillAllHolesFilter>(Row<short>({1, 0, 0, -1}))), Each(1));
}

TEST(FillHoles, ClosesNarrowGapsAndNeverTouchesItsInput)
{
  const auto input = Row<short>({9, 1, 8, 8, 2, 2, 2, 7});
  const auto filter = FilterOn<itk::FillHolesFilter>(input);
  filter->SetFillHoles(false);
  filter->Update();
  EXPECT_EQ(filter->GetOutput()->GetBufferPointer(), input->GetBufferPointer());

  filter->SetFillHoles(true);
  EXPECT_THAT(Result(filter), ElementsAre(9, 8, 8, 8, 2, 2, 2, 7));
  EXPECT_THAT(Values(input), ElementsAre(9, 1, 8, 8, 2, 2, 2, 7));
}

TEST(GradientMagnitude, AgreesWithItkAlsoOnPartOfTheImage)
{
  const auto image = RandomVolume<short>({9, 8, 7}, -1000, 2000, /*seed=*/1, kShiftedStart);
  image->SetSpacing(std::array{0.7, 1.0, 2.5}.data());
  for (const bool useSpacing : {true, false})
  {
    const auto oracle = itk::GradientMagnitudeImageFilter<ShortVolume, ShortVolume>::New();
    oracle->SetInput(image);
    oracle->SetUseImageSpacing(useSpacing);
    oracle->Update();

    const auto filter = FilterOn<itk::GradientMagnitudeImageFilterMod>(image);
    filter->SetUseImageSpacing(useSpacing);
    const Region part = useSpacing ? image->GetBufferedRegion() : Region(kShiftedStart + Size{2, 0, 3}, {3, 8, 2});
    filter->GetOutput()->SetRequestedRegion(part);
    filter->Update();
    for (const Index& p : Indices(part))
      ASSERT_EQ(filter->GetOutput()->GetPixel(p), oracle->GetOutput()->GetPixel(p)) << p;
  }

  // Half of 33 over 1.1 mm is 15, which a division by the spacing misses by one rounding.
  const auto step = Row<short>({0, 0, 33, 33});
  step->SetSpacing(1.1);
  EXPECT_THAT(Result(FilterOn<itk::GradientMagnitudeImageFilterMod>(step)), ElementsAre(0, 15, 15, 0));
}

TEST(GradientMagnitude, SkipsPassThroughVoxelsAndSaturates)
{
  const auto image = Row<short>({5, 5, 10, kPassThroughMarker});
  const auto filter = FilterOn<itk::GradientMagnitudeImageFilterMod>(image);
  EXPECT_THAT(Result(filter), ElementsAre(0, 2, 16385, 0));
  image->SetSpacing(0.25);
  EXPECT_THAT(Result(filter), ElementsAre(0, 10, 32767, 0));
}

TEST(GradientMagnitude, RefusesARegionOutsideTheImage)
{
  const auto filter = FilterOn<itk::GradientMagnitudeImageFilterMod>(Uniform<short>(kCube, 0));
  filter->GetOutput()->SetRequestedRegion(Region({50, 0, 0}, {2, 2, 2}));
  EXPECT_THROW(filter->Update(), itk::InvalidRequestedRegionError);
}

using Watershed = itk::WatershedImmersion3DFilter<ShortVolume, ShortVolume>;

std::vector<double> FloodWithMultimap(const ShortVolume& image, const std::vector<Watershed::MarkerGroup>& groups,
                                      short lower, short upper)
{
  const auto labels = MapVoxels<short>(image, [](short) { return -1; });
  std::multimap<short, Index> queue;
  for (short label = 0; label < std::ssize(groups); ++label)
    for (const Index& marker : groups[label])
    {
      labels->SetPixel(marker, label);
      queue.emplace(image.GetPixel(marker), marker);
    }
  while (!queue.empty())
  {
    const Index p = queue.extract(queue.begin()).mapped();
    for (const auto& step : kFaceSteps)
      if (const Index q = p + step; image.GetBufferedRegion().IsInside(q) && labels->GetPixel(q) == -1)
      {
        labels->SetPixel(q, labels->GetPixel(p));
        if (lower < image.GetPixel(q) && image.GetPixel(q) < upper)
          queue.emplace(image.GetPixel(q), q);
      }
  }
  return Values(labels);
}

TEST(Watershed, FloodsInTheOrderOfASortedQueue)
{
  for (unsigned int seed = 0; seed < 20; ++seed)
  {
    const auto image = RandomVolume<short>(kCube, -3, 3, seed, kShiftedStart);
    std::mt19937 random(seed);
    const auto anywhere = [&] { return kShiftedStart + Size{random() % 12, random() % 12, random() % 12}; };
    const Index shared = anywhere();
    const std::vector<Watershed::MarkerGroup> groups{{anywhere(), shared}, {}, {anywhere()}, {shared, anywhere()}};

    const auto filter = FilterOn<itk::WatershedImmersion3DFilter>(image);
    filter->SetLowerThreshold(-3);
    filter->SetUpperThreshold(2);
    for (const auto& group : groups)
      filter->AddMarkerGroup(group);
    ASSERT_EQ(Result(filter), FloodWithMultimap(*image, groups, -3, 2)) << "seed " << seed;
  }
}

TEST(Watershed, UsesUpItsMarkersAndSkipsThoseOutside)
{
  const auto filter = FilterOn<itk::WatershedImmersion3DFilter>(Row<short>({0, 0, 9, 9, 9, 0}));
  filter->SetUpperThreshold(9);
  filter->AddMarkerGroup({{0, 0, 0}, {-1, 0, 0}});
  filter->AddMarkerGroup({{5, 0, 0}, {2, 0, 1}});
  EXPECT_THAT(Result(filter), ElementsAre(0, 0, 0, -1, 1, 1));

  filter->AddMarkerGroup({{5, 0, 0}});
  EXPECT_THAT(Result(filter), ElementsAre(-1, -1, -1, -1, 0, 0));
}

} // namespace
} // namespace vesk::test
