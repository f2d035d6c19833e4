#include "mesh/Overlap.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"
#include "segmentation/tumour/HypodenseTumorSegmentationFilter.h"
#include "tests/segmentation/TestVolumes.h"

#include <itkGradientAnisotropicDiffusionImageFilter.h>

namespace vesk::test
{
namespace
{

using testing::Each;

constexpr Size kBox{29, 29, 29};
constexpr Index kCentre{14, 14, 14};

bool InLesion(const Index& p)
{
  return InBall(p, kCentre, 8);
}

template <typename TPixel>
typename Volume<TPixel>::Pointer Lesion(double inside, double outside, double noise = 0, const Index& start = {})
{
  std::mt19937 random(1);
  std::normal_distribution<double> normal;
  return MakeVolume<TPixel>(
    kBox, [&](const Index& p) { return std::round((InLesion(p) ? inside : outside) + noise * normal(random)); }, start);
}

double DiceWithLesion(const std::vector<double>& mask)
{
  const auto found = MakeVolume<unsigned char>(kBox, [&, i = 0](const Index&) mutable { return mask.at(i++); });
  return Dice(*found, *Lesion<unsigned char>(1, 0));
}

template <typename TPixel>
auto SeedCalculator(const itk::SmartPointer<Volume<TPixel>>& drawn, const std::array<float, 3>& size)
{
  const auto calculator = itk::HomogeneousTumorSegmentationSeedPointsCalculator<Volume<TPixel>, Volume<TPixel>>::New();
  calculator->SetInput(drawn);
  calculator->SetMaxDistanceVector(itk::Vector<float, 3>(size.data()));
  return calculator;
}

template <typename TPixel>
typename Volume<TPixel>::Pointer SeedsFromCentralDisc()
{
  const auto disc = MakeVolume<TPixel>(kBox, [](const Index& p) { return p[2] == kCentre[2] && InLesion(p); });
  const auto calculator = SeedCalculator(disc, {16, 0, 0});
  calculator->Update();
  return calculator->GetOutput();
}

template <typename TOutput, typename TInput>
auto HomogeneousFilter(const itk::SmartPointer<Volume<TInput>>& image)
{
  const auto filter = itk::HomogeneousTumorSegmentationFilter<Volume<TInput>, Volume<TOutput>>::New();
  filter->SetInput(image);
  filter->SetSeedImage(SeedsFromCentralDisc<TInput>());
  return filter;
}

template <typename TOutput, typename TInput>
auto HypodenseFilter(const itk::SmartPointer<Volume<TInput>>& image)
{
  const auto filter = itk::HypodenseTumorSegmentationFilter<Volume<TInput>, Volume<TOutput>>::New();
  filter->SetInput(image);
  return filter;
}

class Tumour : public testing::Test
{
protected:
  const StreamCapture printed{std::cout};
};
using SeedPoints = Tumour;
using HomogeneousTumour = Tumour;
using HypodenseTumour = Tumour;

TEST_F(SeedPoints, OfADiscLieInsideItsSphere)
{
  const auto seeds = SeedsFromCentralDisc<short>();
  EXPECT_EQ(std::ranges::count(Voxels(*seeds), 255), 261);
  for (const Index& p : Indices(Region(kBox)))
  {
    ASSERT_EQ(seeds->GetPixel(p) == 254, OnFace(p, kBox)) << p;
    ASSERT_TRUE(seeds->GetPixel(p) != 255 || InLesion(p)) << p;
  }
}

TEST_F(SeedPoints, AreDiagonalCopiesOnTheInputsGrid)
{
  const Size size{5, 9, 9};
  const auto drawn = MakeVolume<float>(
    size,
    [](const Index& p) {
      return p == Index{2, 1, 4} ? 1 : p[0] == 1 ? 0.999 : 2;
    },
    kShiftedStart);
  FloatVolume::DirectionType turned;
  turned(0, 1) = turned(1, 2) = turned(2, 0) = 1;
  drawn->SetDirection(turned);
  drawn->SetOrigin(std::array{1.0, 2.0, 3.0}.data());

  const auto calculator = SeedCalculator(drawn, {0, 0, 0});
  const auto expected = [&](const Index& p) {
    return OnFace(p, size) ? 254 : p[0] == 2 && p[1] <= 3 && p[2] == p[1] + 3 ? 255 : 0;
  };
  EXPECT_EQ(Result(calculator), Values(MakeVolume<float>(size, expected)));
  EXPECT_EQ(calculator->GetOutput()->GetBufferedRegion(), drawn->GetBufferedRegion());
  EXPECT_EQ(calculator->GetOutput()->GetOrigin(), drawn->GetOrigin());
  EXPECT_EQ(calculator->GetOutput()->GetDirection(), turned);

  calculator->SetMaxDistanceVector(itk::Vector<float, 3>(3.0f));
  EXPECT_THAT(Result(calculator), testing::Not(testing::Contains(255)));
}

TEST_F(SeedPoints, ShrinkMoreTheFartherTheCopyLies)
{
  const struct
  {
    float size;
    std::array<int, 3> radii;
  } cases[] = {{2.4f, {0, 1, 1}}, {2.5f, {1, 1, 1}}, {-7.5f, {2, 2, 3}}, {10, {2, 3, 4}}, {12.5f, {3, 4, 5}}};

  constexpr int kLength = 15;
  const auto line = MakeVolume<short>({kLength + 4, 7, 7},
                                      [](const Index& p) { return p[1] == 3 && p[2] == 3 && std::abs(p[0] - 9) <= 7; });
  for (const auto& [size, radii] : cases)
  {
    const StreamCapture radiusLines(std::cout);
    const auto calculator = SeedCalculator(line, {size, 0, 0});
    calculator->Update();
    EXPECT_EQ(radiusLines.Text(), "radius[0]: " + std::to_string(radii[0]) + "\nradius[1]: 0\nradius[2]: 0\n");
    for (int shift = -2; shift <= 2; ++shift)
    {
      const short* row = &calculator->GetOutput()->GetPixel({0, 3 + shift, 3 + shift});
      EXPECT_EQ(std::count(row, row + kLength + 4, 255), kLength - 2 * radii[std::abs(shift)]) << size << ' ' << shift;
    }
  }
}

TEST_F(HomogeneousTumour, GrowsFromOneOutlinedSlice)
{
  const struct
  {
    double inside, outside, noise, dice;
  } cases[] = {{100, 0, 0, 0.99}, {40, 110, 0, 0.99}, {100, 70, 0, 0.99},
               {100, 0, 5, 0.97}, {40, 110, 5, 0.97}, {100, 70, 5, 0.97}};
  for (const auto& c : cases)
    EXPECT_GE(DiceWithLesion(Result(HomogeneousFilter<unsigned char>(Lesion<short>(c.inside, c.outside, c.noise)))),
              c.dice)
      << c.inside << " in " << c.outside << ", noise " << c.noise;
}

TEST_F(HomogeneousTumour, IsFoundInEveryPixelType)
{
#define VESK_CHECK(TInput, TOutput)                                                                                    \
  EXPECT_GE(DiceWithLesion(Result(HomogeneousFilter<TOutput>(Lesion<TInput>(100, 0)))), 0.99)                          \
    << #TInput " to " #TOutput;
  VESK_FOR_EACH_SEGMENTATION(VESK_CHECK)
#undef VESK_CHECK
}

TEST_F(HomogeneousTumour, IncludesWhatItEnclosesAndFollowsNewSeeds)
{
  const auto filter = HomogeneousFilter<short>(Lesion<short>(100, 0));
  const auto seeds = SeedsFromCentralDisc<short>();
  seeds->SetPixel(kCentre, 254);
  filter->SetSeedImage(seeds);
  EXPECT_GE(DiceWithLesion(Result(filter)), 0.99);
  EXPECT_EQ(filter->GetOutput()->GetPixel(kCentre), 1);

  filter->SetSeedImage(Uniform<short>(kBox, 0));
  EXPECT_THAT(Result(filter), Each(0));
  filter->SetSeedImage(nullptr);
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("seed image is not set"));
}

TEST_F(HomogeneousTumour, IsFoundWhenTheSigmoidHasNoWidth)
{
  // The darkest background sample is now as dark as the brightest object seed.
  const auto image = Lesion<short>(40, 110);
  image->SetPixel({1, 1, 1}, 40);
  EXPECT_GE(DiceWithLesion(Result(HomogeneousFilter<unsigned char>(image))), 0.99);
}

TEST_F(Tumour, IsNotSoughtBesideAVoxelThatIsNotFinite)
{
  for (const float value : {NAN, INFINITY})
  {
    const auto image = Lesion<float>(40, 110);
    image->SetPixel({1, 1, 1}, value);
    EXPECT_THAT([&] { HomogeneousFilter<unsigned char>(image)->Update(); }, ThrowsError("not finite"));
    EXPECT_THAT([&] { HypodenseFilter<unsigned char>(image)->Update(); }, ThrowsError("not finite"));
  }
}

TEST_F(HypodenseTumour, IsFoundWithoutSeeds)
{
  const auto mask = Result(HypodenseFilter<unsigned char>(Lesion<short>(40, 110)));
  EXPECT_GE(DiceWithLesion(mask), 0.95);
  EXPECT_EQ(Result(HypodenseFilter<short>(Lesion<short>(40, 110))), mask);
  EXPECT_EQ(Result(HypodenseFilter<unsigned char>(Lesion<float>(40, 110, 0, kShiftedStart))), mask);
  EXPECT_GE(DiceWithLesion(Result(HypodenseFilter<unsigned char>(Lesion<short>(40, 110, 5)))), 0.9);
}

TEST_F(HypodenseTumour, IsFoundBehindADarkerClassAgainAndAgain)
{
  const auto image = Lesion<short>(70, 110);
  std::fill_n(image->GetBufferPointer(), 4 * kBox[0] * kBox[1], -10);
  const auto filter = HypodenseFilter<short>(image);
  const auto mask = Result(filter);
  EXPECT_GE(DiceWithLesion(mask), 0.95);

  filter->Modified();
  EXPECT_EQ(Result(filter), mask);
  EXPECT_NEAR(filter->GetDiffusionFilter()->GetOutput()->GetPixel({0, 0, 0}), -10, 0.1);
}

TEST_F(HypodenseTumour, LosesWhatIsThinnerThanTheMorphologyBall)
{
  const auto image = Lesion<short>(40, 110);
  const Region spur({22, 14, 14}, {5, 1, 1});
  for (const Index& p : Indices(spur))
    image->SetPixel(p, 40);

  const auto filter = HypodenseFilter<short>(image);
  filter->GetGraphCutFilter()->SetIntensitySigmaSquared(1000);
  filter->Update();
  EXPECT_EQ(filter->GetOutput()->GetPixel(spur.GetUpperIndex()), 0);

  filter->SetMorphologyRadius(0.9f);
  filter->Update();
  EXPECT_EQ(filter->GetOutput()->GetPixel(spur.GetUpperIndex()), 1);
}

TEST_F(HypodenseTumour, RunsAgainOnlyAfterAChange)
{
  const auto filter = HypodenseFilter<short>(Lesion<short>(40, 110));
  const auto runs = [&] {
    const auto before = filter->GetOutput()->GetUpdateMTime();
    filter->Update();
    return filter->GetOutput()->GetUpdateMTime() != before;
  };
  EXPECT_TRUE(runs());
  EXPECT_FALSE(runs());
  filter->GetDiffusionFilter()->SetNumberOfIterations(1);
  EXPECT_TRUE(runs());
  filter->GetGraphCutFilter()->SetPolarityWeight(1);
  EXPECT_TRUE(runs());
}

TEST_F(HypodenseTumour, NamesTheFacesThatItGoesOnThroughOnlyForTheRunThatFoundIt)
{
  // A tube of 5 voxels' radius along the second axis, through the whole box.
  const auto image = Lesion<short>(110, 110);
  for (const Index& p : Indices(Region(kBox)))
    if (std::hypot(p[0] - kCentre[0], p[2] - kCentre[2]) <= 5)
      image->SetPixel(p, 40);
  const auto filter = HypodenseFilter<unsigned char>(image);
  filter->Update();
  EXPECT_EQ(filter->GetFacesReached(), (std::array{false, false, true, true, false, false}));

  // A run that is refused must not leave the faces of the one before.
  filter->SetInput(Uniform<short>({0, 0, 0}, 40));
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("no voxels"));
  EXPECT_EQ(filter->GetFacesReached(), (std::array<bool, 6>{}));
}

TEST_F(HypodenseTumour, IsNotSoughtInAnImageWithoutVoxels)
{
  for (const Size size : {Size{6, 6, 0}, Size{0, 0, 0}})
    EXPECT_THAT([&] { HypodenseFilter<short>(Uniform<short>(size, 40))->Update(); }, ThrowsError("no voxels")) << size;
}

TEST_F(HypodenseTumour, IsReportedMissingBelowTheIntensityRange)
{
  EXPECT_THAT(Result(HypodenseFilter<short>(Uniform<short>({9, 9, 9}, -100))),
              testing::AllOf(testing::SizeIs(729), Each(0)));
  EXPECT_EQ(printed.Text(), "No TUMOR FOUND!\n");
}

} // namespace
} // namespace vesk::test
