#include "platform/data/Space.h"
#include "shapesearch/ImagePyramid.h"
#include "shapesearch/appearance/GradientEvaluators.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"
#include "shapesearch/appearance/TextureEvaluators.h"
#include "tests/support/Capture.h"

#include <itkImageRegionIteratorWithIndex.h>
#include <itkScalarImageToTextureFeaturesFilter.h>

#include <random>

namespace vesk
{
namespace
{

using Evaluator = itk::LandmarkAppearanceEvaluator;
using Field = std::function<double(const Point3D&)>;
using itk::TextureFeatureName;
using test::ThrowsError;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

const Point3D kOrigin(0.0);
const Vector3D kAlongX = MakeVector(1, 0, 0);
const Point3D kFarAway(1000.0);

/// 41³ voxels, centred on the world's origin.
SearchImage::Pointer ImageOf(const Field& field, const Matrix3D& direction = AffineTransform3D().matrix,
                             const Vector3D& spacing = Vector3D(1.0))
{
  const auto image = SearchImage::New();
  image->SetRegions(SearchImage::SizeType::Filled(41));
  image->SetSpacing(spacing);
  image->SetDirection(direction);
  image->SetOrigin(kOrigin - direction * (20.0 * spacing));
  image->Allocate();
  for (itk::ImageRegionIteratorWithIndex voxel(image.GetPointer(), image->GetBufferedRegion()); !voxel.IsAtEnd();
       ++voxel)
    voxel.Set(std::lround(field(image->TransformIndexToPhysicalPoint<double>(voxel.GetIndex()))));
  return image;
}

/// An edge at x = 0, where the voxels are halfway between the two values.
Field Edge(double inside, double outside)
{
  return [=](const Point3D& p) { return p[0] < 0 ? inside : p[0] > 0 ? outside : (inside + outside) / 2; };
}

const Matrix3D kFlipped = AffineTransform3D().matrix * -1.0;

/// An evaluator with all that it borrows.
class Probe
{
public:
  Probe(const itk::LandmarkAppearanceModel* model, SearchImage::Pointer image)
    : m_Image(image), m_Evaluator(itk::LandmarkAppearanceEvaluatorFactory::CreateEvaluator(model))
  {
    m_Evaluator->SetImage(m_Image, m_WorldToIndex);
    m_Evaluator->SetAppearanceModel(model);
  }

  Evaluator* operator->() const { return m_Evaluator; }
  float Cost(const Point3D& point = kOrigin) const { return m_Evaluator->GetCost(point, kAlongX); }

  std::vector<float> Features(const Point3D& point = kOrigin, const Vector3D& normal = kAlongX) const
  {
    const auto features = m_Evaluator->Measure(point, normal);
    return {features.begin(), features.end()};
  }

private:
  SearchImage::Pointer m_Image;
  Evaluator::TransformType::Pointer m_WorldToIndex = WorldToIndexTransform(*m_Image);
  Evaluator::Pointer m_Evaluator;
};

template <class T = float>
itk::FeatureDistribution<T> Around(const std::vector<T>& mean, T variance = 1)
{
  return {vnl_vector<T>(mean.data(), mean.size()), vnl_matrix<T>(mean.size(), mean.size()).set_identity() / variance};
}

template <class TModel>
TModel ProfileModel(const std::vector<float>& mean, float variance = 1)
{
  TModel model;
  model.size = mean.size();
  model.distribution = Around(mean, variance);
  return model;
}

TEST(AppearanceEvaluator, SamplesAreTruncatedWorldValuesAndZeroOutside)
{
  // Whole numbers at the voxels, so that interpolation is exact.
  const Matrix3D turn = AffineTransform3D::Rotation(kOrigin, MakeVector(1, 2, 3), 0.7).matrix;
  const Vector3D slope = turn * MakeVector(4 / 0.5, -3, 7 / 2.0);
  const Field ramp = [&](const Point3D& p) { return slope * p.GetVectorFromOrigin(); };

  auto model = ProfileModel<itk::LandmarkSimpleProfileModel>({0, 0, 0, 0, 0});
  model.spacing = 1.5;
  const Probe probe(&model, ImageOf(ramp, turn, MakeVector(0.5, 1, 2)));

  const Point3D point = MakePoint(0.3, -0.2, 0.1);
  std::vector<float> expected;
  for (const double distance : {-3.0, -1.5, 0.0, 1.5, 3.0})
    expected.push_back(std::trunc(ramp(point + distance * kAlongX)));
  EXPECT_EQ(probe.Features(point), expected);

  model.normalised = true;
  EXPECT_THAT(probe.Features(kFarAway), testing::Each(0));
}

TEST(AppearanceEvaluator, MapsRawValuesThroughItsRange)
{
  // A squared distance of 2 gives the raw value 1 − 1/e.
  auto model = ProfileModel<itk::LandmarkSimpleProfileModel>({101, 50, 1});
  const Probe probe(&model, ImageOf(Edge(100, 0)));
  const auto raw = static_cast<float>(1 - std::exp(-1.0));

  for (const auto& [low, high, cost] :
       {std::array{raw - 0.1f, raw + 0.3f, 0.25f}, {0.7f, 0.9f, 0}, {0.1f, 0.2f, 1}, {raw, raw, 0}})
  {
    probe->m_MinValue = low;
    probe->m_MaxValue = high;
    EXPECT_NEAR(probe.Cost(), cost, 1e-6) << low << " to " << high;
  }
  EXPECT_NEAR(probe->GetLikelihood(kOrigin, kAlongX), std::exp(-1.0), 1e-6);

  probe->m_MinValue = 5;
  probe->m_MaxValue = 6;
  EXPECT_EQ(probe.Cost(kFarAway), 1);
}

TEST(AppearanceEvaluator, FindsTheEdgeAndBreaksTiesInward)
{
  const auto grey = ProfileModel<itk::LandmarkSimpleProfileModel>({100, 50, 0}, 1000);
  const auto gradient = ProfileModel<itk::LandmarkGradientProfileModel>({50, 100, 50}, 1000);
  for (const auto* model : std::initializer_list<const itk::LandmarkAppearanceModel*>{&grey, &gradient, nullptr})
  {
    const Probe probe(model, ImageOf(Edge(100, 0)));
    SCOPED_TRACE(probe->GetNameOfClass());
    EXPECT_EQ(probe->FindBestDisplacement(MakePoint(-2, 0, 0), kAlongX), 2);
    EXPECT_EQ(probe->FindBestDisplacement(kFarAway, kAlongX), -3);
  }
}

TEST(AppearanceEvaluator, ThrowsForWhatItLacks)
{
  const auto model = ProfileModel<itk::LandmarkSimpleProfileModel>({0});
  const itk::LandmarkLocalJetModel jet;
  const Probe probe(&model, ImageOf(Edge(0, 0)));

  probe->m_Image = nullptr;
  EXPECT_THAT([&] { probe.Cost(); }, ThrowsError("Image not set!"));
  probe->SetAppearanceModel(&jet);
  EXPECT_THAT([&] { probe.Cost(); }, ThrowsError("Appearance model not set!"));
  EXPECT_THAT([&] { Probe(&jet, ImageOf(Edge(0, 0))).Cost(); }, ThrowsError("Feature images not set!"));
}

TEST(AppearanceEvaluatorFactory, HasNothingForAnUnknownType)
{
  const itk::TypedAppearanceModel<itk::AppearanceType{5}, itk::EdgeModel> model;
  const test::StreamCapture output(std::cout);
  EXPECT_EQ(itk::LandmarkAppearanceEvaluatorFactory::CreateEvaluator(&model), nullptr);
  EXPECT_EQ(output.Text(), "Unknown LandmarkAppearanceModel!\n");
}

TEST(GradientProfileEvaluator, ComparesDifferencesAndReportsHowMuchItSaw)
{
  auto model = ProfileModel<itk::LandmarkGradientProfileModel>({50, 110, 50});
  const Probe probe(&model, ImageOf(Edge(110, 10)));
  EXPECT_NEAR(probe.Cost(), 1 - std::exp(-1.0), 1e-6);

  // At the last voxel, the seven candidates have 5, 5, 4, 3, 2, 1 and 0 of their samples inside.
  for (const auto& [point, expected] : {std::pair{kOrigin, 1.0f}, {MakePoint(20, 0, 0), 20 / 35.0f}, {kFarAway, 0.0f}})
  {
    float reliability = -1;
    probe->FindBestDisplacementAndReliability(point, kAlongX, reliability);
    EXPECT_FLOAT_EQ(reliability, expected);
  }

  model.normalised = true;
  EXPECT_THAT(probe.Features(), ElementsAre(0.25, 0.5, 0.25));
}

TEST(NonLinearEvaluators, CostTheShareOfNegativeNeighbours)
{
  // Seven positive and three negative profiles are near; the rest are far away.
  const auto check = [](auto model, float seen) {
    std::vector<float> values(10, seen);
    values.resize(30, 5000);
    model.size = 1;
    model.profiles = itk::TrainingSet(values, 1, 7);
    const Probe probe(&model, ImageOf(Edge(100, 0)));
    EXPECT_THAT(probe.Features(), ElementsAre(seen));
    EXPECT_FLOAT_EQ(probe.Cost(), 0.3f);
    EXPECT_FLOAT_EQ(probe->GetLikelihood(kOrigin, kAlongX), 0.7f);
  };
  check(itk::LandmarkNonLinearModel(), 50);
  check(itk::LandmarkNonLinearGradientModel(), 100);
}

TEST(EdgeEvaluators, CutTheirKernelAtAHundredthOfItsPeak)
{
  const auto evaluator = itk::LandmarkSimpleGradientEvaluator::New();
  EXPECT_THAT(evaluator->GetKernel(),
              Pointwise(FloatNear(1e-5), {0.00443, 0.05399, 0.24197, 0.39894, 0.24197, 0.05399, 0.00443}));
  for (const auto& [sigma, size] : {std::pair{0.33f, 3u}, {0.5f, 3u}, {2.0f, 13u}})
  {
    evaluator->Init(7, sigma);
    EXPECT_EQ(evaluator->GetKernel().size(), size);
  }

  const test::StreamCapture errors(std::cerr);
  for (const float sigma : {0.3295f, 0.0f, -1.0f, std::nanf(""), Evaluator::kNoMatch})
    EXPECT_THAT([&] { evaluator->Init(7, sigma); }, ThrowsError("Kernel is too small!")) << sigma;
  EXPECT_THAT(errors.Text(), testing::StartsWith("Kernel is too small! 1.21"));
}

TEST(EdgeEvaluators, SimpleOneWantsAFallingEdge)
{
  // The centre's share of an ideal step is (2 g(0) + 2 g(1)) / 4 = 0.321.
  for (const auto& [field, cost] :
       {std::pair{Edge(1000, 0), 0.679 / 2}, {Edge(0, 1000), 1.321 / 2}, {Edge(70, 70), 1.0}})
  {
    const Probe probe(nullptr, ImageOf(field));
    probe->m_MaxValue = 2;
    EXPECT_NEAR(probe.Cost(), cost, 0.001);
  }
}

TEST(EdgeEvaluators, ConstrainedOneWantsItsWindowOnTheInnerSide)
{
  itk::LandmarkConstrainedGradientModel model;
  model.profileLength = 9;
  model.lowerGreyValue = 900;
  model.upperGreyValue = 1100;

  // Of the seven values that count, all agree, only the three outer ones, or only the one on the edge and its
  // neighbour.
  const double ideal = 1 - 0.321 * 7 / 8;
  for (const auto& [field, cost] : {std::pair{Edge(1000, 0), ideal},
                                    {Edge(1000, 2000), ideal},
                                    {Edge(500, 0), 1 - 0.321 * 3 / 8},
                                    {Edge(0, 1000), 1 - 0.321 * 2 / 8},
                                    {Edge(1000, 1000), 1.0}})
  {
    const Probe probe(&model, ImageOf(field));
    probe->m_MaxValue = 0.1f;
    EXPECT_NEAR(probe.Cost(), cost, 0.001);
  }
}

TEST(LocalJetEvaluator, CountsWrongLabelsAlsoFarFromAllTrainingPoints)
{
  itk::LandmarkLocalJetModel model;
  model.size = 6;
  model.featureSet = {1};
  model.scales = {1, 2};
  model.samples = itk::TrainingSet(std::vector<float>{1, 1, 1, 1, 1, -1, -1, -1, -1, -1}, 1, 5);

  const FeatureImages features{ImageOf(Edge(0, 0)),
                               ImageOf([](const Point3D& p) { return p[0] < 0.5 ? 9000 : -9000; })};
  const Probe probe(&model, features[0]);
  probe->m_FeatureImages = &features;
  probe->m_MaxValue = 10;

  for (const auto& [x, mismatches] : {std::pair{0.5, 0}, {2.5, 2}, {-10.5, 3}})
    EXPECT_FLOAT_EQ(probe.Cost(MakePoint(x, 0, 0)), mismatches / 10.0f) << x;
  EXPECT_EQ(probe->FindBestDisplacement(MakePoint(2.5, 0, 0), kAlongX), -2);
}

TEST(FeatureImages, HoldTheJetAlongTheWorldAxes)
{
  const Field bowl = [](const Point3D& p) { return 3 * p[0] - 5 * p[2] + 2 * p[1] * p[1] + 7 * p[0] * p[2]; };
  for (const Matrix3D& direction : {AffineTransform3D().matrix, kFlipped})
  {
    std::vector<short> jet;
    for (const auto& image : MakeFeatureImages(*ImageOf(bowl, direction)))
      jet.push_back(image->GetPixel({{20, 20, 20}}));
    // Smoothing with a variance of 1 lifts 2 y² by 2.
    EXPECT_THAT(jet, ElementsAre(2, 3, 0, -5, 0, 0, 7, 4, 0, 0));
  }
}

TEST(RegionEvaluators, SeeInsideFirstHoweverTheScanIsStored)
{
  itk::LandmarkSimpleRegionModel means;
  means.regions = 3;
  means.distribution = Around({-100, 0, 101});

  itk::LandmarkHistogramRegionModel histograms;
  histograms.maskSize = 9;
  histograms.regions = 2;
  histograms.bins = 2;
  histograms.lowestGreyValue = -50;
  histograms.greyValueRange = 61;

  for (const Matrix3D& direction : {AffineTransform3D().matrix, kFlipped})
  {
    const auto image = ImageOf(Edge(-100, 100), direction);
    EXPECT_NEAR(Probe(&means, image).Cost(), 1 - std::exp(-1.0), 1e-6);
    EXPECT_THAT(Probe(&histograms, image).Features(), ElementsAre(1, 0, 0, 1));
  }
}

TEST(RegionEvaluators, DifferOverVoxelsOutsideTheImage)
{
  const auto image = ImageOf(Edge(100, 100));
  const Point3D onBorder = MakePoint(20, 0, 0);

  itk::LandmarkSimpleRegionModel means;
  means.regions = 3;
  EXPECT_THAT(Probe(&means, image).Features(onBorder), ElementsAre(100, 100, 0));

  itk::LandmarkHistogramRegionModel histograms;
  histograms.maskSize = 9;
  histograms.regions = 1;
  histograms.bins = 2;
  EXPECT_THAT([&] { Probe(&histograms, image); }, ThrowsError("0 grey values into 2 bins"));

  // Four of the cylinder's seven slices lie inside.
  histograms.greyValueRange = 100;
  const Probe probe(&histograms, image);
  EXPECT_EQ(probe.Cost(onBorder), 1);
  histograms.histograms = {{1, 0}, {0, 1}};
  EXPECT_FLOAT_EQ(probe.Cost(onBorder), 6 / 7.0f);
  EXPECT_FLOAT_EQ(probe->GetLikelihood(onBorder, kAlongX), 1 / 7.0f);
}

TEST(CubeTexture, AgreesWithItk)
{
  using Filter = itk::Statistics::ScalarImageToTextureFeaturesFilter<SearchImage>;
  constexpr int kSide = 5;
  constexpr int kFeatures = 8;

  for (const auto& [lowest, highest, fast] : {std::tuple{-300, 300, false}, {-258, -190, true}, {10, 20, false}})
  {
    std::mt19937 random(1);
    std::vector<float> samples(kSide * kSide * kSide);
    for (float& sample : samples)
      sample = std::uniform_int_distribution(lowest, highest)(random);
    const CubeTexture texture(samples, kSide, fast ? TextureDirections::Diagonal : TextureDirections::All);

    const auto cube = SearchImage::New();
    cube->SetRegions(SearchImage::SizeType::Filled(kSide));
    cube->Allocate();
    std::ranges::copy(samples, cube->GetBufferPointer());
    const auto names = Filter::FeatureNameVector::New();
    for (int i = 0; i < kFeatures; ++i)
      names->push_back(i);
    const auto filter = Filter::New();
    filter->SetInput(cube);
    filter->SetNumberOfBinsPerAxis(8);
    filter->SetPixelValueMinMax(-256, 256);
    filter->SetRequestedFeatures(names);
    filter->SetFastCalculations(fast);
    filter->Update();

    for (int i = 0; i < kFeatures; ++i)
    {
      SCOPED_TRACE(testing::Message() << "feature " << i << " from " << lowest);
      EXPECT_NEAR(texture.Mean(TextureFeatureName(i)), filter->GetFeatureMeans()->at(i), 1e-7);
      EXPECT_NEAR(texture.Deviation(TextureFeatureName(i)), filter->GetFeatureStandardDeviations()->at(i), 1e-7);
    }
  }
}

template <class TModel>
TModel InertiaModel()
{
  TModel model;
  model.cubeSize = 2;
  model.features = {TextureFeatureName::Inertia};
  return model;
}

/// For x < 0, stripes that differ by two bins; flat elsewhere. Nine of the 13 directions cross the stripes.
double Stripes(const Point3D& p)
{
  return p[0] < 0 && std::lround(p[1]) % 2 != 0 ? 138 : 10;
}
constexpr float kStripeInertia = 4 * 9 / 13.0f;

TEST(TextureEvaluators, AddTheDistancesOfMeansAndDeviations)
{
  auto model = InertiaModel<itk::LandmarkTextureModel>();
  model.means = Around({kStripeInertia + 1});
  model.deviations = Around({4 * std::sqrt(9.0f * 4) / 13 + 2});

  const Probe probe(&model, ImageOf(Stripes));
  probe->m_MaxValue = 10;
  EXPECT_NEAR(probe.Cost(MakePoint(-5, 0, 0)), 0.5, 1e-5);
  EXPECT_EQ(Probe(&model, ImageOf(Edge(1000, 1000))).Cost(), 1);
}

TEST(TextureEvaluators, WalkTheirRowFromInsideToOutside)
{
  auto row = InertiaModel<itk::LandmarkTextureProfileModel>();
  row.positions = 3;
  EXPECT_THAT(Probe(&row, ImageOf(Stripes)).Features(),
              ElementsAre(testing::FloatEq(kStripeInertia), testing::Gt(0), 0));

  using Label = itk::CubeClassifierModel::Label;
  auto classifier = InertiaModel<itk::LandmarkObjectTextureModel>();
  classifier.labels = {Label::Object, Label::Object, Label::Skipped, Label::Background, Label::Background};
  classifier.object = Around<double>({kStripeInertia});
  classifier.background = Around<double>({0});
  const Probe probe(&classifier, ImageOf(Stripes));
  probe->m_MaxValue = 4;
  EXPECT_EQ(probe.Cost(), 0);
  EXPECT_EQ(probe.Cost(MakePoint(3, 0, 0)), 0.5);

  classifier.bias = 100;
  EXPECT_EQ(probe.Cost(), 0.5);
}

} // namespace
} // namespace vesk
