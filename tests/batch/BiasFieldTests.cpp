#include "batch/BiasFieldCorrectionBatch.h"
#include "batch/BiasFieldCorrectionImageFilter.h"
#include "mesh/Overlap.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ProgressBar.h"
#include "tests/batch/BatchFixture.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkEuler3DTransform.h>

#include <cmath>
#include <random>
#include <thread>

namespace itk::test
{
namespace
{

using Filter = BiasFieldCorrectionImageFilter<FloatImage, FloatImage>;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using vesk::test::ThrowsError;

/// A ball of checkered tissues, 100 and 200, under a field that rises by 0.4 in its logarithm along x, with noise.
struct Phantom
{
  explicit Phantom(unsigned side)
  {
    const Size<3> size = Size<3>::Filled(side);
    const double centre = (side - 1) / 2.0;
    const auto tissue = [=](const Index<3>& i) {
      if (std::hypot(i[0] - centre, i[1] - centre, i[2] - centre) > side * 28.0 / 64)
        return 0;
      return (i[0] * 8 / side + i[1] * 8 / side + i[2] * 8 / side) % 2 == 0 ? 100 : 200;
    };
    std::mt19937 random(1);
    std::normal_distribution<double> noise;
    scan = MakeImage(
      size, [&](const Index<3>& i) { return tissue(i) * std::exp(0.2 * (i[0] - centre) / centre) + noise(random); });
    ball = MakeImage(size, [&](const Index<3>& i) { return tissue(i) > 0; });
    dark = MakeImage(size, [&](const Index<3>& i) { return tissue(i) == 100; });
    bright = MakeImage(size, [&](const Index<3>& i) { return tissue(i) == 200; });
  }

  FloatImage::Pointer scan, ball, dark, bright;
};

vnl_vector<double> ValuesWithin(const FloatImage* image, const FloatImage* mask)
{
  std::vector<double> values;
  for (std::size_t i = 0; i < Voxels(*mask).size(); ++i)
    if (Voxels(*mask)[i] > 0)
      values.push_back(Voxels(*image)[i]);
  return {values.data(), values.size()};
}

/// The coefficient of variation.
double Variation(const FloatImage* image, const FloatImage* mask)
{
  const vnl_vector<double> values = ValuesWithin(image, mask);
  return (values - values.mean()).rms() / values.mean();
}

Filter::Pointer FilterFor(const FloatImage* scan, FloatImage* mask, unsigned method)
{
  auto filter = Filter::New();
  filter->SetInput(scan);
  filter->SetMaskImage(mask ? vesk::ITKImageImport(mask) : nullptr);
  filter->SetBFCorrectionMethod(method);
  return filter;
}

FloatImage::Pointer FieldOf(const FloatImage* scan, FloatImage* mask)
{
  const auto filter = FilterFor(scan, mask, Filter::N3);
  filter->Update();
  return filter->GetBiasField();
}

using BiasFilter = BatchFixture;

TEST_F(BiasFilter, N3FlattensATissueAndItsFieldExplainsTheChange)
{
  const Phantom phantom(64);
  phantom.scan->SetOrigin(vesk::MakePoint(-80, 20, 5)); // the mask stays where it is
  phantom.scan->SetSpacing(vesk::MakeVector(1, 1, 2.5));
  const auto filter = FilterFor(phantom.scan, phantom.ball, Filter::N3);
  filter->Update();

  ASSERT_TRUE(filter->HasResult());
  EXPECT_NEAR(Variation(phantom.scan, phantom.bright), 0.08, 0.002);
  EXPECT_LT(Variation(filter->GetOutput(), phantom.bright), 0.02);
  EXPECT_TRUE(vesk::HaveSameGrid(*filter->GetOutput(), *phantom.scan));
  const auto restored = element_product(ValuesWithin(filter->GetOutput(), phantom.ball),
                                        ValuesWithin(filter->GetBiasField(), phantom.ball));
  EXPECT_LT((element_quotient(restored, ValuesWithin(phantom.scan, phantom.ball)) - 1.0).inf_norm(), 1e-5);
  EXPECT_THAT(m_Printed.Text(), testing::MatchesRegex("itkBiasFieldCorrectionImageFilter Time: [0-9.e-]+\n"));
}

TEST_F(BiasFilter, N3HeedsOnlyMaskVoxelsOfValue1)
{
  const Phantom phantom(32);
  const auto withOtherLabel = MakeImage({32, 32, 32}, [&](const Index<3>& i) { return 2 - phantom.ball->GetPixel(i); });
  EXPECT_THAT(ValuesOf(FieldOf(phantom.scan, withOtherLabel)),
              testing::Pointwise(testing::FloatNear(1e-4f), ValuesOf(FieldOf(phantom.scan, phantom.ball))));
  EXPECT_THAT(m_Log.Messages(), IsEmpty());

  EXPECT_THAT(ValuesOf(FieldOf(phantom.scan, MakeImage({32, 32, 32}, 255))), testing::Each(1.0f));
  EXPECT_THAT(m_Log.Messages(), ElementsAre(HasSubstr("nothing is corrected")));
}

TEST_F(BiasFilter, N3RemovesTheWholeOfAFieldLaidOverARealBrain)
{
  const FloatImage::Pointer brain = LoadImage("/usr/share/mricron/templates/ch2bet.nii.gz");
  const Size<3> size = brain->GetLargestPossibleRegion().GetSize();
  const auto mask = MakeImage(size, [&](const Index<3>& i) { return brain->GetPixel(i) > 0; });
  const Point<double, 3> centre = brain->TransformIndexToPhysicalPoint<double>({90, 108, 90});
  auto turn = Euler3DTransform<double>::New();
  turn->SetRotation(0.1, -0.2, 0.3); // radians about x, y and z

  // The scan has a field of its own, which the ratio of the two fields removes. It is the same on a turned grid.
  const vnl_vector<double> own = ValuesWithin(FieldOf(brain, mask), mask);
  for (const bool oblique : {false, true})
  {
    SCOPED_TRACE(oblique ? "oblique grid" : "upright grid");
    if (oblique)
      brain->SetDirection(turn->GetMatrix());
    // Smooth in world millimetres: 22 % brighter at one side than at the other, darker at the top and the bottom.
    const auto truth = MakeImage(size, [&](const Index<3>& i) {
      const auto mm = brain->TransformIndexToPhysicalPoint<double>(i) - centre;
      return std::exp(0.1 * mm[0] / 90 - 0.15 * std::pow(mm[1] / 108, 2) + 0.08 * mm[2] / 90);
    });
    const auto biased = MakeImage(size, [&](const Index<3>& i) { return brain->GetPixel(i) * truth->GetPixel(i); });
    biased->SetDirection(brain->GetDirection());

    const vnl_vector<double> found = element_quotient(ValuesWithin(FieldOf(biased, mask), mask), own).apply(std::log);
    const vnl_vector<double> laid = ValuesWithin(truth, mask).apply(std::log);
    const vnl_vector<double> x = laid - laid.mean(), y = found - found.mean();
    EXPECT_NEAR(dot_product(x, y) / dot_product(x, x), 1.0, 0.1) << "slope";
    EXPECT_GT(cos_angle(x, y), 0.99) << "correlation";
  }
}

TEST_F(BiasFilter, LegendreEstimatesOneClassAndGivesALogarithmicField)
{
  const Phantom phantom(8);
  const auto filter = FilterFor(phantom.scan, phantom.ball, Filter::Legendre);
  filter->Update();

  ASSERT_TRUE(filter->HasResult());
  const double mean = ValuesWithin(phantom.scan, MakeImage({8, 8, 8}, 1)).mean();
  EXPECT_THAT(std::vector(filter->GetClassMeans().begin(), filter->GetClassMeans().end()),
              ElementsAre(testing::DoubleNear(mean, 1e-4)));
  const auto restored = element_product(ValuesWithin(filter->GetOutput(), phantom.ball) + 1.0,
                                        ValuesWithin(filter->GetBiasField(), phantom.ball).apply(std::exp));
  EXPECT_LT((element_quotient(restored, ValuesWithin(phantom.scan, phantom.ball) + 1.0) - 1.0).inf_norm(), 1e-5);
}

TEST_F(BiasFilter, LegendreDependsNeitherOnTheClockNorOnWhereTheIndicesStart)
{
  const auto fieldOf = [](const Phantom& phantom) {
    const auto filter = FilterFor(phantom.scan, phantom.ball, Filter::Legendre);
    filter->Update();
    return ValuesOf(filter->GetBiasField());
  };
  const Phantom phantom(8);
  const std::vector<float> first = fieldOf(phantom);

  std::this_thread::sleep_for(std::chrono::seconds(1)); // one tick of the clock from which ITK takes its own seed
  phantom.scan->SetRegions({{40, 40, 40}, {8, 8, 8}});
  EXPECT_EQ(fieldOf(phantom), first);
}

TEST_F(BiasFilter, LegendreWarnsOfAnEmptyMask)
{
  const auto filter = FilterFor(Phantom(8).scan, MakeImage({8, 8, 8}, 0), Filter::Legendre);
  filter->Update();
  EXPECT_THAT(ValuesOf(filter->GetBiasField()), testing::Each(0.0f));
  EXPECT_THAT(m_Log.Messages(), ElementsAre(HasSubstr("nothing is corrected")));
}

TEST_F(BiasFilter, RefusesWhatItCannotCorrectAndStillCompletesItsProgress)
{
  const auto cube = Phantom(16).scan;
  const auto slice = MakeImage({16, 16, 1}, [&](const Index<3>& i) { return cube->GetPixel({i[0], i[1], 8}); });
  const auto ones = [](const Size<3>& size) { return MakeImage(size, 1); };
  const struct
  {
    FloatImage::Pointer scan, mask;
    unsigned method;
    const char* error;
  } cases[] = {{cube, nullptr, Filter::N3, "Process aborted. No Mask Image is loaded."},
               {cube, nullptr, Filter::Legendre, "Process aborted. No Mask Image is loaded."},
               {cube, ones({17, 16, 16}), Filter::N3, "size of the mask"},
               {cube, ones({17, 16, 16}), Filter::Legendre, "size of the mask"},
               {slice, ones({16, 16, 1}), Filter::N3, ""},
               {ones({16, 16, 16}), ones({16, 16, 16}), Filter::N3, "have the same value"},
               {MakeImage({16, 16, 16}, NAN), ones({16, 16, 16}), Filter::N3, "not finite"},
               {slice, ones({16, 16, 1}), Filter::Legendre, "bias fiedl\ngiven size: 10required size: 20"}};
  std::pair<unsigned, unsigned> progress;
  auto& progressChanged = vesk::ProgressBar::GetInstance()->ProgressChanged;
  progressChanged.AddListener(this, [&](unsigned done, unsigned total) { progress = {done, total}; });
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "method " << c.method << ": " << c.error);
    progress = {};
    const auto filter = FilterFor(c.scan, c.mask, c.method);
    EXPECT_THAT([&] { filter->Update(); }, ThrowsError(c.error));
    EXPECT_FALSE(filter->HasResult());
    EXPECT_EQ(progress, std::pair(3u, 3u));
  }
  progressChanged.RemoveListeners(this);
}

TEST_F(BiasFilter, LegendreHasNoResultForAClassWithoutSpreadOrAVoxelThatIsNotFinite)
{
  for (const auto& [value, reason] : {std::pair{0.0f, "positive standard deviation"}, {NAN, "not finite"}})
  {
    const auto filter = FilterFor(MakeImage({4, 4, 4}, value), MakeImage({4, 4, 4}, 1), Filter::Legendre);
    filter->SetEstimateClassStatistics(value == 0);
    filter->Update();
    EXPECT_FALSE(filter->HasResult());
    EXPECT_THAT(m_Printed.Text(), testing::ContainsRegex(std::string("QveskFatSegmentation.*") + reason));
  }
}

TEST_F(BiasFilter, AnUnknownMethodLeavesNoResultNotEvenAnEarlierOne)
{
  const Phantom phantom(16);
  const auto filter = FilterFor(phantom.scan, phantom.ball, Filter::N3);
  filter->Update();
  filter->SetBFCorrectionMethod(2);
  filter->Update();
  EXPECT_FALSE(filter->HasResult());
  EXPECT_EQ(filter->GetOutput()->GetBufferPointer(), nullptr);
  EXPECT_THAT(m_Printed.Text(), HasSubstr("Please set a BFCorrectionMethod between 0 and 2.\n"));
}

using BiasBatch = BatchFixture;

TEST_F(BiasBatch, ByDefaultRunsN3WithinAnOtsuMask)
{
  const Phantom phantom(64);
  ASSERT_TRUE(BatchOf<BiasFieldCorrectionBatch>({Input("sub01", phantom.scan)})->StartCorrection());
  EXPECT_LT(Variation(Result("sub01BFCorrected.mhd"), phantom.bright), 0.02);
  EXPECT_THAT(Report("time.txt"), testing::MatchesRegex("sub01, [0-9.e-]+\n"));
}

TEST_F(BiasBatch, LegendreFlattensATissueWithTheClassesOfTheMaskFiles)
{
  const Phantom phantom(24);
  const auto batch = BatchOf<BiasFieldCorrectionBatch>({Input("sub01", phantom.scan)});
  batch->SetMethod(BiasFieldCorrectionBatch::Legendre);
  batch->SetMaskNames({Input("dark", phantom.dark), Input("bright", phantom.bright)});
  batch->SetUserDefinedMask(true);
  batch->SetMaskImage(
    vesk::CastToItkImage<BiasFieldCorrectionBatch::MaskImageType>(vesk::ITKImageImport(phantom.ball)));
  ASSERT_TRUE(batch->StartCorrection());
  // The bound holds for any seed: from 0.081, eighty of them ended between 0.009 and 0.026.
  EXPECT_LT(Variation(Result("sub01BFCorrected.mhd"), phantom.bright), 0.04);
}

TEST_F(BiasBatch, AGivenMaskStaysInThePipelineThatMadeIt)
{
  const Phantom phantom(16);
  auto threshold = BinaryThresholdImageFilter<FloatImage, BiasFieldCorrectionBatch::MaskImageType>::New();
  threshold->SetInput(phantom.ball);
  threshold->SetLowerThreshold(0.5);
  threshold->SetInsideValue(1);
  const auto mask = threshold->GetOutput();

  const auto batch = BatchOf<BiasFieldCorrectionBatch>({Input("sub01", phantom.scan)});
  batch->SetUserDefinedMask(true);
  batch->SetMaskImage(mask);
  ASSERT_TRUE(batch->StartCorrection());
  EXPECT_EQ(threshold->GetOutput(), mask);
  EXPECT_LT(Variation(Result("sub01BFCorrected.mhd"), phantom.bright), Variation(phantom.scan, phantom.bright) / 2);
}

TEST_F(BiasBatch, UnusableClassMasksEndTheRunWithAReason)
{
  const Phantom phantom(8);
  const auto oneVoxel = MakeImage({8, 8, 8}, [](const Index<3>& i) { return i == Index<3>{4, 4, 4} ? 1 : 2; });
  const std::pair<std::vector<std::string>, const char*> cases[] = {
    {{m_Input / "missing.mhd"}, "holds no image"},
    {{Input("flat", MakeImage({16, 8, 4}, 1))}, "Size mismatch"},
    {{Input("bright", phantom.bright), Input("single", oneVoxel)}, "single.mhd has fewer than two voxels"},
    {{}, "itkBiasFieldCorrectionBatch: No result Image exist."}};
  for (const auto& [maskNames, reason] : cases)
  {
    const auto batch = BatchOf<BiasFieldCorrectionBatch>({Input("sub01", phantom.scan)});
    batch->SetMethod(BiasFieldCorrectionBatch::Legendre);
    batch->SetMaskNames(maskNames);
    EXPECT_FALSE(batch->StartCorrection());
    EXPECT_THAT(m_Log.Messages(), Contains(HasSubstr(reason)));
  }
  EXPECT_THAT(ResultImages(), IsEmpty());
}

TEST_F(BiasBatch, AMaskThatIsMissingOrDoesNotFitEndsTheRun)
{
  const Phantom fitting(16);
  const auto batch = BatchOf<BiasFieldCorrectionBatch>(
    {Input("first", fitting.scan), Input("larger", Phantom(17).scan), Input("last", fitting.scan)});
  batch->SetUserDefinedMask(true);
  EXPECT_FALSE(batch->StartCorrection());
  EXPECT_THAT(ResultImages(), IsEmpty());

  batch->SetMaskImage(
    vesk::CastToItkImage<BiasFieldCorrectionBatch::MaskImageType>(vesk::ITKImageImport(fitting.ball)));
  EXPECT_FALSE(batch->StartCorrection());
  EXPECT_THAT(ResultImages(), ElementsAre("firstBFCorrected.mhd"));
  EXPECT_THAT(Report("time.txt"), testing::MatchesRegex("first, [0-9.e-]+\n"));
  EXPECT_THAT(m_Log.Messages().back(), testing::MatchesRegex("itkBiasFieldCorrectionBatch.*size of the mask.*"));
}

} // namespace
} // namespace itk::test
