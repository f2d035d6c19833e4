#include "segmentation/regions/MinimumMaximumImageCalculatorMod.h"
#include "segmentation/regions/OtsuThresholdFilter.h"
#include "segmentation/regions/RelabelImageForBoundingObjectsFilter.h"
#include "tests/segmentation/TestVolumes.h"

#include <cmath>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;

short ShortOtsu(const std::vector<short>& values, unsigned int bins = 128)
{
  const auto calculator = itk::OtsuThresholdImageCalculatorMod<ShortVolume>::New();
  calculator->SetImage(Row(values));
  calculator->SetNumberOfHistogramBins(bins);
  calculator->Compute();
  return calculator->GetThreshold();
}

float FloatOtsu(const std::vector<float>& values, float lower, float upper, unsigned int bins)
{
  const auto calculator = itk::OtsuThresholdImageCalculatorMod2<FloatVolume>::New();
  calculator->SetImage(Row(values));
  calculator->SetLowerBound(lower);
  calculator->SetUpperBound(upper);
  calculator->SetNumberOfHistogramBins(bins);
  calculator->Compute();
  return calculator->GetThreshold();
}

/// Two noisy classes that span exactly 0 to 256.
std::vector<short> Tissue(unsigned int seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> dark(40 + 4 * seed, 20), bright(190, 30);
  std::vector<short> values{0, 256};
  while (values.size() < 2000)
    values.push_back(static_cast<short>(std::clamp(random() % 3 ? dark(random) : bright(random), 0.0, 256.0)));
  return values;
}

double BetweenClassVariance(const std::vector<int>& bins, int lastDarkBin)
{
  double count[2] = {}, sum[2] = {};
  for (const int bin : bins)
  {
    ++count[bin > lastDarkBin];
    sum[bin > lastDarkBin] += bin;
  }
  return count[0] * count[1] == 0 ? 0 : count[0] * count[1] * std::pow(sum[0] / count[0] - sum[1] / count[1], 2);
}

void ExpectBestSplit(const std::vector<int>& bins, int lastDarkBin)
{
  double best = 0;
  for (int bin = 0; bin < 128; ++bin)
    best = std::max(best, BetweenClassVariance(bins, bin));
  EXPECT_NEAR(BetweenClassVariance(bins, lastDarkBin), best, 1e-9 * best);
}

TEST(MinimumMaximum, FindsTheSecondMinimumAndTheFirstExtremes)
{
  const auto calculator = itk::MinimumMaximumImageCalculatorMod<ShortVolume>::New();
  const auto extremes = [&](const std::vector<short>& values) {
    calculator->SetImage(Row(values));
    calculator->Compute();
    return std::vector{calculator->GetMinimum(), calculator->GetSecondMinimum(), calculator->GetMaximum()};
  };
  EXPECT_THAT(extremes({5, 3, 4}), ElementsAre(3, 4, 5));
  EXPECT_THAT(extremes({5, 3}), ElementsAre(3, 5, 5));
  EXPECT_THAT(extremes({7, 7}), ElementsAre(7, 32767, 7));
  EXPECT_THAT(extremes({4, 9, -32766, -32765, 9, -32766}), ElementsAre(-32766, -32765, 9));
  EXPECT_EQ(calculator->GetIndexOfMaximum()[0], 1);
  EXPECT_EQ(calculator->GetIndexOfMinimum()[0], 2);
}

TEST(Otsu, MaximisesTheBetweenClassVariance)
{
  for (unsigned int seed = 0; seed < 20; ++seed)
  {
    SCOPED_TRACE(seed);
    // The bins are 2 wide. An edge belongs to the lower bin in a short image and to the upper one in a float image.
    std::vector<short> values = Tissue(seed);
    std::vector<int> shortBins, floatBins;
    for (const short value : values)
    {
      shortBins.push_back(std::max(value - 1, 0) / 2);
      floatBins.push_back(std::min(value / 2, 127));
    }
    values.push_back(-1000);
    ExpectBestSplit(shortBins, ShortOtsu(values) / 2 - 1);

    std::vector<float> reals(values.begin(), values.end());
    reals.insert(reals.end(), 500, 3000);
    reals.insert(reals.end(), 500, NAN);
    ExpectBestSplit(floatBins, static_cast<int>(FloatOtsu(reals, 0, 256, 128)) / 2 - 1);
  }
}

TEST(Otsu, IgnoresWhatSurroundsTheTissue)
{
  const auto withSurround = [](short first, short second) {
    std::vector<short> values = Tissue(1);
    values.insert(values.end(), 3000, first);
    values.insert(values.end(), 3000, second);
    return ShortOtsu(values);
  };
  EXPECT_NEAR(withSurround(-1000, -1000), 117, 15);
  EXPECT_EQ(withSurround(kOutsideMarker, kOutsideMarker), withSurround(-1000, -1000));
  EXPECT_EQ(withSurround(kOutsideMarker, kPassThroughMarker), withSurround(-1000, -1000));
}

TEST(Otsu, HasAnAnswerForDegenerateImages)
{
  EXPECT_EQ(ShortOtsu({}), 0);
  EXPECT_EQ(ShortOtsu({7, 7}), 32767);
  EXPECT_EQ(ShortOtsu({7, 20, 7}), 20);
  EXPECT_EQ(ShortOtsu({0, 8, 16, 24}, /*bins=*/0), 24);
  EXPECT_EQ(FloatOtsu({-50, -30}, -20, 200, 256), -20);
  EXPECT_EQ(FloatOtsu({-50, 300}, 0, 128, 4), 32) << "no voxel in the window";
  EXPECT_EQ(FloatOtsu({-50, 70, 300}, 0, 128, 4), 96) << "one bin in use";
}

TEST(ThresholdFilter, MarksWhatLiesOutsideItsWindow)
{
  const auto filter = itk::ThresholdImageFilterMod<ShortVolume>::New();
  filter->SetInput(Row<short>({-32768, kPassThroughMarker, 10, 11}));
  EXPECT_THAT(Result(filter), ElementsAre(-32768, kPassThroughMarker, 10, 11));
  filter->ThresholdAbove(10);
  EXPECT_THAT(Result(filter), ElementsAre(-32768, kPassThroughMarker, 10, kOutsideMarker));
  filter->SetOutsideValue(1);
  EXPECT_THAT(Result(filter), ElementsAre(1, kPassThroughMarker, 1, kOutsideMarker));
}

TEST(OtsuThresholdFilter, MarksTheBrighterClassAndAnnouncesItsThreshold)
{
  const StreamCapture warnings(std::cerr);
  const auto filter = itk::OtsuThresholdFilter<ShortVolume, ShortVolume>::New();
  filter->SetInput(0, Row<short>({kOutsideMarker, kPassThroughMarker, 0, 20, 256}));
  EXPECT_THAT(Result(filter), ElementsAre(kOutsideMarker, kPassThroughMarker, 0, 20, kOutsideMarker));
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("otsu threshold: 20\n\n"));

  const ShortVolume::Pointer earlier = filter->GetOutput();
  earlier->DisconnectPipeline();
  filter->SetOutsideValue(1);
  EXPECT_THAT(Result(filter), ElementsAre(1, kPassThroughMarker, 1, 1, kOutsideMarker));
  EXPECT_EQ(earlier->GetPixel({3, 0, 0}), 20);

  EXPECT_THAT([&] { filter->SetInput(1, earlier); }, ThrowsError("Filter has only one input."));
}

TEST(RelabelForBoundingObjects, KeepsOnlyWhatLiesUnderMaskValueOne)
{
  const auto filter = itk::RelabelImageForBoundingObjectsFilter<ShortVolume>::New();
  filter->SetInput(0, Row<short>({1, 1, 0, 0, 2}));
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("is not set"));
  filter->SetInput(1, Row<short>({1, 2}));
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("differ in size"));

  const auto image = Row<short>({50, kPassThroughMarker, kPassThroughMarker, 60, 70});
  image->SetRegions(Region(kShiftedStart, {5, 1, 1}));
  image->SetSpacing(0.5);
  filter->SetInput(1, image);
  EXPECT_THAT(Result(filter), ElementsAre(50, kPassThroughMarker, kPassThroughMarker, kOutsideMarker, kOutsideMarker));
  filter->SetKeepImageValues(false);
  EXPECT_THAT(Result(filter), ElementsAre(1, 1, 0, 0, 0));

  // As a pipe gives a relabeler the image that entered the chain, whatever its type.
  struct Untyped : itk::ProcessObject
  {
    using ProcessObject::SetNthInput;
  };
  (filter.GetPointer()->*&Untyped::SetNthInput)(1, Row<unsigned char>({50, 60, 70, 80, 90}));
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("pixel type"));
}

} // namespace
} // namespace vesk::test
