#include "segmentation/graphcut/ConstrainedGraphCutSegmentationGridGraphFilter.h"
#include "tests/segmentation/TestVolumes.h"

#include <cmath>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::MatchesRegex;
using GraphCut = itk::GraphCutSegmentationGridGraphFilter<ShortVolume, ShortVolume>;
using ConstrainedCut = itk::ConstrainedGraphCutSegmentationGridGraphFilter<FloatVolume, ByteVolume>;

TEST(EdgeWeight, MatchesHandCalculations)
{
  constexpr float kGradientMinimum = 5;
  constexpr VoxelFeatures flat{100, 5, 0}, halfSteep{100, 10, 0}, steep{100, 40, 0}, brighter{108, 5, 0};
  const auto gradientOnly = [](float exponent) {
    return CostWeights{.m_IntensityWeight = 0, .m_GradientWeight = 100, .m_GradientExponent = exponent};
  };
  const float unlike = 0.9f + std::exp(-1.0f);

  const struct
  {
    const char* name;
    CostWeights weights;
    VoxelFeatures p, q;
    float expected;
  } cases[] = {
    {"uniform", {}, flat, flat, 1.9f},
    {"one sigma apart", {}, flat, brighter, unlike},
    {"bright to dark", {.m_PolarityWeight = 10}, brighter, flat, unlike + 0.08f},
    {"dark to bright", {.m_PolarityWeight = 10}, flat, brighter, unlike - 0.08f},
    {"steep on both sides", {}, steep, steep, 1},
    {"zero crossing", {}, {100, 5, -2}, {100, 5, 3}, 1.3f},
    {"zero is no crossing", {}, {100, 5, -2}, flat, 1.9f},
    {"exponent 8", gradientOnly(8), halfSteep, halfSteep, 1.0f / 256},
    {"exponent 2.9", gradientOnly(2.9f), halfSteep, halfSteep, 0.25f},
    {"exponent below 2", gradientOnly(-3), flat, halfSteep, 0.75f},
    {"exponent 1e17", gradientOnly(1e17f), halfSteep, halfSteep, 1e-13f},
    {"exponent 1e17 where flat", gradientOnly(1e17f), flat, flat, 1},
    {"negative sum", {}, {0, 40, -1}, {900, 40, 1}, 1e-13f},
    {"no term", {.m_IntensityWeight = 0, .m_GradientWeight = -1, .m_ZeroCrossingWeight = 0}, flat, flat, 1e-13f},
    {"zero sigma", {.m_IntensitySigmaSquared = 0}, flat, flat, 1e-13f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(EdgeWeight(c.weights, kGradientMinimum, c.p, c.q), c.expected) << c.name;

  EXPECT_FLOAT_EQ(IntensityEdgeWeight({.m_PolarityWeight = 10}, 108, 100), std::exp(-1.0f) + 0.08f);
  EXPECT_EQ(IntensityEdgeWeight({.m_PolarityWeight = 10}, 0, 100), 0);
}

TEST(FeatureImages, TakeTheValuesOfTheImagesPixelType)
{
  // The Laplacian of -1.25 x^2 is -2.5, and its gradient at x = 15 is 37.5.
  const auto image = MakeVolume<float>({31, 5, 5}, [](const Index& p) { return -1.25 * p[0] * p[0]; });
  const Index middle{15, 2, 2};
  const FeatureImages real = MakeFeatureImages(*image, PixelRange::Of<float>());
  const FeatureImages whole = MakeFeatureImages(*image, PixelRange::Of<short>());

  EXPECT_NEAR(real.m_LaplacianImage->GetPixel(middle), -2.5, 0.01);
  EXPECT_NEAR(real.m_GradientImage->GetPixel(middle), 37.5, 0.01);
  EXPECT_EQ(whole.m_LaplacianImage->GetPixel(middle), -2);
  EXPECT_EQ(whole.m_GradientImage->GetPixel(middle), 37);
  EXPECT_EQ(MakeFeatureImages(*image, PixelRange::Of<unsigned char>()).m_LaplacianImage->GetPixel(middle), 0);
}

TEST(FeatureImages, OfAThinImageComeFromAllItsSlices)
{
  const auto valueAt = [](const Index& p) { return p[2] == 0 ? 0 : 10 * p[0]; };
  const auto thin = MakeFeatureImages(*MakeVolume<float>({6, 6, 2}, valueAt), PixelRange::Of<float>());
  const auto filledUp = MakeFeatureImages(*MakeVolume<float>({6, 6, 4}, valueAt), PixelRange::Of<float>());
  EXPECT_GT(thin.m_GradientImage->GetPixel({3, 3, 1}), 5);
  EXPECT_EQ(Values(thin.m_GradientImage), Values(filledUp.m_GradientImage));
}

/// Two bright balls side by side, of which the left one is seeded at first.
class TwoBalls : public testing::Test
{
protected:
  static constexpr Index kLeft{6, 6, 6}, kRight{18, 6, 6};

  TwoBalls() { MakeImages({25, 13, 13}); }

  void MakeImages(const Size& size, const Index& start = {})
  {
    image->Graft(MakeVolume<short>(
      size, [](const Index& p) { return InBall(p, kLeft, 3.5) || InBall(p, kRight, 3.5) ? 100 : 0; }, start));
    image->Modified();
    seeds = MakeVolume<short>(size, [](const Index& p) { return InBall(p, kLeft, 3) ? 255 : 0; });
  }

  void Mark(const Index& centre, short value)
  {
    for (const Index& p : Indices(seeds->GetBufferedRegion()))
      if (InBall(p, centre, 3))
        seeds->SetPixel(p, value);
  }

  GraphCut::Pointer NewFilter()
  {
    const auto filter = GraphCut::New();
    filter->SetInput(image);
    filter->SetSeedImage(seeds);
    filter->SetUseBorderBand(true);
    filter->SetUserSigmoid(true);
    filter->SetSigmoidAlpha(25);
    filter->SetSigmoidBeta(50);
    filter->SetGradientWeight(0);
    filter->SetZeroCrossingWeight(0);
    return filter;
  }

  std::vector<double> Balls(const std::vector<Index>& centres) const
  {
    const auto inside = [&](const Index& p) {
      return std::ranges::any_of(centres, [&](const Index& centre) { return InBall(p, centre, 3.5); });
    };
    return Values(MakeVolume<short>(image->GetBufferedRegion().GetSize(), inside));
  }

  const StreamCapture printed{std::cout};
  ShortVolume::Pointer image = ShortVolume::New();
  ShortVolume::Pointer seeds;
};

TEST_F(TwoBalls, ARerunFollowsEveryChange)
{
  const auto filter = NewFilter();
  const auto rerun = [&] {
    filter->SetSeedImage(seeds);
    filter->SetRebuildGraph(false);
    return Result(filter);
  };
  EXPECT_EQ(rerun(), Balls({kLeft})) << "first run";

  Mark(kRight, 255);
  EXPECT_EQ(rerun(), Balls({kLeft, kRight})) << "seeds added";

  Mark(kLeft, 0);
  EXPECT_EQ(rerun(), Balls({kRight})) << "seeds removed";

  Mark(kLeft, 255);
  Mark(kRight, 254);
  EXPECT_EQ(rerun(), Balls({kLeft})) << "sides swapped";

  // With a huge sigma all edges cost about the same, and the cut shrinks onto the seeds.
  const auto fresh = NewFilter();
  fresh->SetIntensitySigmaSquared(1e9f);
  filter->SetIntensitySigmaSquared(1e9f);
  EXPECT_NE(Result(fresh), Balls({kLeft}));
  EXPECT_EQ(rerun(), Result(fresh)) << "weight changed";
  filter->SetIntensitySigmaSquared(64);
  EXPECT_EQ(rerun(), Balls({kLeft})) << "weight restored";

  filter->SetSigmoidBeta(5000);
  EXPECT_NE(rerun(), Balls({kLeft})) << "sigmoid changed";
  filter->SetSigmoidBeta(50);
  EXPECT_EQ(rerun(), Balls({kLeft})) << "sigmoid restored";

  for (const Index& p : Indices(Region({9, 5, 5}, {3, 3, 3})))
    image->SetPixel(p, 100);
  image->Modified();
  EXPECT_NE(rerun(), Balls({kLeft}));
  EXPECT_EQ(rerun(), Result(NewFilter())) << "pixels edited";

  MakeImages({26, 15, 14}, kShiftedStart);
  EXPECT_EQ(rerun(), Balls({kLeft})) << "region changed";
  EXPECT_EQ(filter->GetOutput()->GetBufferedRegion(), image->GetBufferedRegion());
}

TEST_F(TwoBalls, ARerunPrintsTheStagesThatItRepeats)
{
  const auto filter = NewFilter();
  const auto printedByRun = [&] {
    const StreamCapture capture(std::cout);
    filter->Update();
    return capture.Text();
  };
  EXPECT_EQ(printed.Text(), "SetSigmoidBeta( 50 )\n");
  EXPECT_EQ(printedByRun(), "");

  Mark(kRight, 255);
  filter->SetSeedImage(seeds);
  EXPECT_THAT(printedByRun(), MatchesRegex("[ 0-9]{7}\\.[0-9]{2} seconds max flow\n"));

  filter->SetPolarityWeight(1);
  EXPECT_THAT(printedByRun(), MatchesRegex("[.0-9]+ seconds set cost weights\n.* seconds max flow\n"));
}

TEST_F(TwoBalls, TheSeedsPlaceTheSigmoidAndTheOffsetShiftsIt)
{
  const auto filter = NewFilter();
  filter->SetUserSigmoid(false);
  EXPECT_EQ(Result(filter), Balls({kLeft}));

  filter->SetSigmoidBetaOffset(5000);
  EXPECT_NE(Result(filter), Balls({kLeft}));
}

TEST_F(TwoBalls, TheBorderBandIsWrittenIntoTheSeedImage)
{
  const auto filter = NewFilter();
  filter->SetUseBorderBand(false);
  EXPECT_THAT(Result(filter), testing::Each(1));

  filter->SetUseBorderBand(true);
  EXPECT_EQ(Result(filter), Balls({kLeft}));
  for (const Index& p : Indices(seeds->GetBufferedRegion()))
    ASSERT_EQ(seeds->GetPixel(p) == 254, OnFace(p, seeds->GetBufferedRegion().GetSize())) << p;
}

TEST_F(TwoBalls, ASmallRequestGivesTheWholeCut)
{
  const auto filter = NewFilter();
  filter->GetOutput()->SetRequestedRegion(Region({1, 1, 1}, {2, 2, 2}));
  filter->Update();
  EXPECT_EQ(Values(filter->GetOutput()), Balls({kLeft}));
}

TEST_F(TwoBalls, UnusableImagesAreRefused)
{
  const auto filter = NewFilter();
  const auto update = [&] { filter->UpdateLargestPossibleRegion(); };

  filter->SetSeedImage(nullptr);
  EXPECT_THAT(update, ThrowsError("seed image is not set"));
  filter->SetSeedImage(Uniform<short>({25, 13, 12}, 0));
  EXPECT_THAT(update, ThrowsError("differ in size"));

  const auto huge = ShortVolume::New();
  huge->SetRegions(Size{2048, 2048, 1024});
  filter->SetInput(huge);
  EXPECT_THAT(update, ThrowsError("too many voxels"));

  // The graph exists by the time that the feature filters refuse so narrow an image.
  filter->SetInput(Uniform<short>({3, 9, 9}, 0));
  filter->SetSeedImage(Uniform<short>({3, 9, 9}, 0));
  EXPECT_THROW(update(), itk::ExceptionObject);
  filter->SetRebuildGraph(false);
  EXPECT_THROW(update(), itk::ExceptionObject);
}

TEST(GraphCut, AnImageWithoutSlicesGivesAnEmptyCut)
{
  const auto filter = GraphCut::New();
  filter->SetInput(Uniform<short>({6, 6, 0}, 0));
  filter->SetSeedImage(Uniform<short>({6, 6, 0}, 0));
  EXPECT_THAT(Result(filter), testing::IsEmpty());
}

/// Asks for a graph that no vector can hold.
class OversizedCut : public GraphCut
{
public:
  VESK_CLASS_TYPES(OversizedCut, GraphCut);
  VESK_NEW();

private:
  void AllocateGraph(int) override { Superclass::AllocateGraph(-1); }
};

TEST_F(TwoBalls, AFailedAllocationIsPrintedAndThrown)
{
  const auto filter = OversizedCut::New();
  filter->SetInput(image);
  filter->SetSeedImage(seeds);
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("not enough memory"));
  EXPECT_THAT(printed.Text(), testing::StartsWith("Exception caught: "));
}

TEST(GraphCut, ComputesInputStatistics)
{
  const auto filter = GraphCut::New();
  filter->SetInput(Row<short>({2, 4, 4, 10}));
  filter->ComputeInputStatistics();
  EXPECT_EQ(filter->GetInputMean(), 5);
  EXPECT_EQ(filter->GetInputVariance(), 12);
}

ConstrainedCut::Pointer ChainCut(const std::vector<float>& intensities, const std::vector<float>& seeds)
{
  const auto filter = ConstrainedCut::New();
  filter->SetInput(Row(intensities));
  filter->SetSeedImage(Row(seeds));
  filter->SetConstraintImage(Uniform<unsigned char>({seeds.size(), 1, 1}, 1));
  return filter;
}

TEST(ConstrainedCut, MovedSeedsDoNotInheritTheOldFlow)
{
  // The capacities along the chain are 0.47, 1 and 0.78. The first run uses up 0.47 of the middle one.
  const StreamCapture printed(std::cout);
  const auto filter = ChainCut({0, 7, 7, 11}, {255, 0, 254, 0});
  EXPECT_THAT(Result(filter), ElementsAre(1, 0, 0, 0));

  filter->SetSeedImage(Row<float>({0, 255, 0, 254}));
  EXPECT_THAT(Result(filter), ElementsAre(1, 1, 1, 0));
}

TEST(ConstrainedCut, PolarityDecidesBetweenEqualSteps)
{
  const auto cutWith = [](float polarity) {
    const auto filter = ChainCut({0, 4, 4, 0}, {255, 0, 0, 254});
    filter->SetPolarityWeight(polarity);
    return Result(filter);
  };
  EXPECT_THAT(cutWith(10), ElementsAre(1, 0, 0, 0));
  EXPECT_THAT(cutWith(-10), ElementsAre(1, 1, 1, 0));
}

TEST(ConstrainedCut, StopsAtTheConstraint)
{
  const StreamCapture printed(std::cout);
  const auto filter = ChainCut({}, {255, 0, 0, 0, 0});
  filter->SetInput(MakeVolume<float>(
    {5, 1, 1}, [](const Index&) { return 7; }, kShiftedStart));
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("does not cover"));
  filter->SetConstraintImage(nullptr);
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("constraint image is not set"));

  const auto allBut = [](int x) {
    return MakeVolume<unsigned char>(
      {6, 1, 1}, [x](const Index& p) { return p[0] - 1 != x; }, kShiftedStart - itk::Offset<3>{1, 0, 0});
  };
  filter->SetConstraintImage(allBut(2));
  EXPECT_THAT(Result(filter), ElementsAre(1, 1, 0, 0, 0));
  filter->SetConstraintImage(allBut(0));
  EXPECT_THAT(Result(filter), ElementsAre(1, 0, 0, 0, 0));
}

TEST(ConstrainedCut, WeighsStepsAgainstTheNoise)
{
  // Two rows from the object seeds on the left, with a step of 6 between the second and the third column; the
  // constraint narrows them to one at the background seed on the right. Cutting the two steps costs
  // 2 exp(-36 / sigma²), cutting before the seed 1: the cut moves there once sigma² exceeds 36 / ln 2 = 51.94, which
  // with a sigma² of 4 takes a noise step variance above 23.97.
  const auto filter = ConstrainedCut::New();
  filter->SetInput(MakeVolume<float>({5, 2, 1}, [](const Index& p) { return p[0] < 2 ? 0 : 6; }));
  filter->SetSeedImage(MakeVolume<float>({5, 2, 1}, [](const Index& p) {
    return p[0] == 0 ? 255 : p == Index{4, 0, 0} ? 254 : 0;
  }));
  filter->SetConstraintImage(
    MakeVolume<unsigned char>({5, 2, 1}, [](const Index& p) { return p[0] < 4 || p[1] == 0; }));
  filter->SetIntensitySigmaSquared(4);
  const std::vector<double> atTheStep{1, 1, 0, 0, 0, 1, 1, 0, 0, 0};
  const std::vector<double> atTheNarrowing{1, 1, 1, 1, 0, 1, 1, 1, 1, 0};

  EXPECT_EQ(Result(filter), atTheStep);
  filter->SetNoiseStepVariance(23);
  EXPECT_EQ(Result(filter), atTheStep);
  filter->SetNoiseStepVariance(25);
  EXPECT_EQ(Result(filter), atTheNarrowing);
  EXPECT_EQ(filter->GetCostWeights().m_IntensitySigmaSquared, 4) << "the caller's weight";
  filter->SetNoiseStepVariance(0);
  EXPECT_EQ(Result(filter), atTheStep);
  EXPECT_THAT([&] { filter->SetNoiseStepVariance(-1); }, ThrowsError("cannot be -1"));
}

/// A graph that only records how the base class builds it.
class RecordingCut : public itk::GraphCutSegmentationFilter<ShortVolume, ShortVolume>
{
public:
  VESK_CLASS_TYPES(RecordingCut, itk::GraphCutSegmentationFilter<ShortVolume, ShortVolume>);
  VESK_NEW();

  std::ostringstream calls;

private:
  void AllocateGraph(int nodeCount) override { calls << nodeCount << " nodes:"; }
  void AddVoxelNode(int x, int y, int z) override { calls << ' ' << x << y << z; }
  void AddTerminalLink(int node, int terminal) override { calls << ", " << node << '-' << terminal; }
  void ComputeFeatureImages() override {}
  void ResetTerminalLinks() override {}
  void SetCostWeights() override {}
  void ComputeMaxFlow() override {}
};

TEST(GraphCut, AGeneralGraphGetsItsNodesOneByOne)
{
  const StreamCapture printed(std::cout);
  const auto filter = RecordingCut::New();
  filter->SetInput(Uniform<short>({2, 1, 2}, 0));
  filter->SetSeedImage(MakeVolume<short>({2, 1, 2}, [](const Index& p) { return p[0] == p[2] ? 255 - p[0] : 0; }));
  filter->Update();
  EXPECT_EQ(filter->calls.str(), "6 nodes: 000 100 001 101, 0-4, 3-5");
  EXPECT_EQ(printed.Text(), "generate_Graph\n");
}

} // namespace
} // namespace vesk::test
