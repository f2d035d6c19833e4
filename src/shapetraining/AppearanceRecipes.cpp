#include "shapetraining/AppearanceRecipes.h"

#include "platform/common/Error.h"
#include "shapesearch/appearance/ProfileEvaluators.h"
#include "shapesearch/appearance/RegionEvaluators.h"

#include <vnl/algo/vnl_cholesky.h>

#include <algorithm>
#include <numeric>

namespace vesk
{
namespace
{

using itk::TextureFeatureName;
using Observations = std::vector<Observation>;
using Vectors = std::vector<std::span<const float>>;
using Label = itk::CubeClassifierModel::Label;

constexpr std::uint32_t kProfileSize = 7;
constexpr std::uint32_t kWindowedProfileLength = 9;
constexpr std::uint32_t kJetPositions = 8; // even, so that none lies on the boundary
constexpr std::uint16_t kRegions = 4;
constexpr std::uint16_t kHistogramMaskSize = 11;
constexpr std::uint16_t kHistogramBins = 6;
constexpr std::size_t kMostHistograms = 32;
constexpr std::uint32_t kCubeSize = 4;
constexpr std::uint32_t kCubesInRow = 3;

// Cases are few, and normalised profiles have a singular covariance: each variance gains this share of the feature's
// variance over the whole search range.
constexpr double kRidge = 0.02;
constexpr double kSmallestVariance = 1e-9;

// The exponent of 1 − exp(−x) that a typical observation off the boundary gets. With the covariance as measured, the
// cost would saturate within a step, and a flat cost shrinks the mesh.
constexpr double kTypicalExponent = 0.5;

// The share of the inner grey values that a window leaves out at either end.
constexpr double kWindowTail = 0.02;

template <class TPredicate>
Vectors FeaturesOf(const Observations& observations, TPredicate isWanted)
{
  Vectors vectors;
  for (const Observation& observation : observations)
    if (isWanted(observation))
      vectors.push_back(observation.features);
  return vectors;
}

Vectors All(const Observations& observations)
{
  return FeaturesOf(observations, [](const Observation&) { return true; });
}

Vectors OnBoundary(const Observations& observations)
{
  return FeaturesOf(observations, std::mem_fn(&Observation::IsOnBoundary));
}

Vectors OffBoundary(const Observations& observations)
{
  return FeaturesOf(observations, std::not_fn(&Observation::IsOnBoundary));
}

Vectors Unshifted(const Observations& observations)
{
  return FeaturesOf(observations, [](const Observation& observation) { return observation.offset == 0; });
}

/// Cuts each vector into `parts` equal parts, and gives those from `first` up to, but without, `last`.
Vectors Parts(const Vectors& vectors, std::size_t parts, std::size_t first, std::size_t last)
{
  Vectors pieces;
  for (const std::span<const float> vector : vectors)
    for (std::size_t part = first; part < last; ++part)
      pieces.push_back(vector.subspan(part * vector.size() / parts, vector.size() / parts));
  return pieces;
}

std::vector<float> Concatenated(const Vectors& first, const Vectors& second = {})
{
  std::vector<float> values;
  for (const Vectors* vectors : {&first, &second})
    for (const std::span<const float> vector : *vectors)
      values.insert(values.end(), vector.begin(), vector.end());
  return values;
}

struct Moments
{
  explicit Moments(const Vectors& vectors)
  {
    vnl_matrix<double> rows(vectors.size(), vectors.front().size());
    std::ranges::copy(Concatenated(vectors), rows.begin());
    mean = vnl_vector<double>(rows.rows(), 1.0 / rows.rows()) * rows;
    rows -= outer_product(vnl_vector<double>(rows.rows(), 1.0), mean);
    covariance = rows.transpose() * rows / rows.rows();
  }

  vnl_vector<double> mean;
  vnl_matrix<double> covariance;
};

/// `context` shows how far each feature can vary, and sets the ridge.
template <class T>
itk::FeatureDistribution<T> FitDistribution(const Vectors& vectors, const Vectors& context)
{
  Moments moments(vectors);
  const vnl_vector<double> ridge = kRidge * Moments(context).covariance.get_diagonal() + kSmallestVariance;
  moments.covariance.set_diagonal(moments.covariance.get_diagonal() + ridge);

  const unsigned int size = moments.mean.size();
  itk::FeatureDistribution<T> distribution{vnl_vector<T>(size), vnl_matrix<T>(size, size)};
  std::ranges::copy(moments.mean, distribution.mean.begin());
  std::ranges::copy(vnl_cholesky(moments.covariance, vnl_cholesky::quiet).inverse(),
                    distribution.inverseCovariance.begin());
  return distribution;
}

/// For an evaluator whose raw value is 1 − exp(−`distanceFactor` · squared distance).
itk::FeatureDistribution<float> FitSlopingDistribution(const Observations& observations, double distanceFactor)
{
  auto distribution = FitDistribution<float>(OnBoundary(observations), All(observations));
  std::vector<float> distances;
  for (const std::span<const float> features : OffBoundary(observations))
    distances.push_back(distribution.SquaredDistance(features));
  if (const double median = Quantile(distances, 0.5); median > 0)
    distribution.inverseCovariance *= static_cast<float>(kTypicalExponent / (distanceFactor * median));
  return distribution;
}

double LogDeterminant(const vnl_matrix<double>& positiveDefinite)
{
  double sum = 0;
  for (const double pivot : vnl_cholesky(positiveDefinite, vnl_cholesky::quiet).lower_triangle().get_diagonal())
    sum += 2 * std::log(pivot);
  return sum;
}

void SetUp(itk::ProfileModel& model, const Sampling& sampling)
{
  model.size = kProfileSize;
  model.spacing = sampling.step;
  model.normalised = sampling.normalised;
}

void Learn(itk::LandmarkSimpleProfileModel& model, const Observations& observations)
{
  model.distribution = FitSlopingDistribution(observations, itk::LandmarkSimpleProfileEvaluator::kDistanceFactor);
}

void Learn(itk::LandmarkGradientProfileModel& model, const Observations& observations)
{
  model.distribution = FitSlopingDistribution(observations, itk::LandmarkGradientProfileEvaluator::kDistanceFactor);
}

void Learn(itk::NeighbourProfileModel& model, const Observations& observations)
{
  const Vectors positives = OnBoundary(observations);
  model.profiles = itk::TrainingSet(Concatenated(positives, OffBoundary(observations)), model.size, positives.size());
}

void SetUp(itk::EdgeModel& model, const Sampling&)
{
  model.profileLength = kProfileSize;
}

/// A plain edge has nothing to learn but its range of raw values.
void Learn(itk::EdgeModel&, const Observations&) {}

void SetUp(itk::WindowedEdgeModel& model, const Sampling&)
{
  model.profileLength = kWindowedProfileLength;
}

void Learn(itk::WindowedEdgeModel& model, const Observations& observations)
{
  const std::vector<float> inner =
    Concatenated(Parts(Unshifted(observations), model.profileLength + 2, 0, model.profileLength / 2));
  model.lowerGreyValue = static_cast<std::int16_t>(Quantile(inner, kWindowTail));
  model.upperGreyValue = static_cast<std::int16_t>(Quantile(inner, 1 - kWindowTail));
}

void SetUp(itk::JetModel& model, const Sampling&)
{
  model.size = kJetPositions;
}

void Learn(itk::JetModel& model, const Observations& observations)
{
  const Vectors lines = Unshifted(observations);
  const Vectors inside = Parts(lines, model.size, 0, model.size / 2);
  const Vectors outside = Parts(lines, model.size, model.size / 2, model.size);

  // The feature images hold whole numbers, so a spread below 1 is rounding.
  for (const double variance : Moments(Parts(lines, model.size, 0, model.size)).covariance.get_diagonal())
    model.scales.push_back(static_cast<float>(std::max(std::sqrt(variance), 1.0)));
  model.featureSet.resize(model.scales.size());
  std::iota(model.featureSet.begin(), model.featureSet.end(), 0);

  std::vector<float> samples = Concatenated(inside, outside);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] /= model.scales[i % model.scales.size()];
  model.samples = itk::TrainingSet(samples, model.scales.size(), inside.size());
}

void SetUp(itk::RegionMeanModel& model, const Sampling&)
{
  model.regions = kRegions;
}

void Learn(itk::RegionMeanModel& model, const Observations& observations)
{
  model.distribution = FitSlopingDistribution(observations, itk::LandmarkSimpleRegionEvaluator::kDistanceFactor);
}

void SetUp(itk::RegionHistogramModel& model, const Sampling& sampling)
{
  model.maskSize = kHistogramMaskSize;
  model.regions = kRegions;
  model.bins = kHistogramBins;
  model.lowestGreyValue = sampling.lowestGreyValue;
  model.greyValueRange = std::max<int>(sampling.highestGreyValue - sampling.lowestGreyValue, model.bins);
}

void Learn(itk::RegionHistogramModel& model, const Observations& observations)
{
  const Vectors histograms = Unshifted(observations);
  const std::size_t count = std::min(histograms.size(), kMostHistograms);
  for (std::size_t i = 0; i < count; ++i)
    model.histograms.push_back(Concatenated({histograms[i * histograms.size() / count]}));
}

void SetUp(itk::CubeModel& model, const Sampling&)
{
  model.cubeSize = kCubeSize;
  // Only the last of these sees how bright a cube is, and so tells which side of the boundary it lies on.
  model.features = {TextureFeatureName::Energy, TextureFeatureName::Entropy, TextureFeatureName::Inertia,
                    TextureFeatureName::ClusterShade, TextureFeatureName::HaralickCorrelation};
}

void Learn(itk::SingleCubeModel& model, const Observations& observations)
{
  const Vectors boundary = OnBoundary(observations);
  const Vectors all = All(observations);
  model.means = FitDistribution<float>(Parts(boundary, 2, 0, 1), Parts(all, 2, 0, 1));
  model.deviations = FitDistribution<float>(Parts(boundary, 2, 1, 2), Parts(all, 2, 1, 2));
}

void SetUp(itk::CubeRowModel& model, const Sampling& sampling)
{
  SetUp(static_cast<itk::CubeModel&>(model), sampling);
  model.positions = kCubesInRow;
}

void Learn(itk::CubeRowModel& model, const Observations& observations)
{
  model.distribution = FitDistribution<float>(OnBoundary(observations), All(observations));
}

void SetUp(itk::CubeClassifierModel& model, const Sampling& sampling)
{
  SetUp(static_cast<itk::CubeModel&>(model), sampling);
  model.mode = itk::CubeClassifierModel::Mode::Fast;
  model.labels = {Label::Object, Label::Object, Label::Object, Label::Background, Label::Background, Label::Background};
}

void Learn(itk::CubeClassifierModel& model, const Observations& observations)
{
  const Vectors rows = OnBoundary(observations);
  const std::size_t cubes = model.labels.size();
  const Vectors all = Parts(rows, cubes, 0, cubes);
  model.object = FitDistribution<double>(Parts(rows, cubes, 0, cubes / 2), all);
  model.background = FitDistribution<double>(Parts(rows, cubes, cubes / 2, cubes), all);
  model.bias = LogDeterminant(model.object.inverseCovariance) - LogDeterminant(model.background.inverseCovariance);
}

/// `make<TModel>()` for the model class of that type.
template <class TMake>
std::shared_ptr<const itk::LandmarkAppearanceModel> MakeModel(itk::AppearanceType type, TMake make)
{
  std::shared_ptr<const itk::LandmarkAppearanceModel> model;
  const auto makeShared = [&]<class TModel>() { model = std::make_shared<TModel>(make.template operator()<TModel>()); };
  if (!itk::DispatchAppearanceType(type, makeShared))
    VESK_THROW_FROM("ShapeModelTrainer", "There is no appearance type " << static_cast<int>(type));
  return model;
}

} // namespace

std::shared_ptr<const itk::LandmarkAppearanceModel> UntrainedModel(const Sampling& sampling)
{
  return MakeModel(sampling.type, [&]<class TModel>() {
    TModel model;
    SetUp(model, sampling);
    return model;
  });
}

std::shared_ptr<const itk::LandmarkAppearanceModel> TrainedModel(const itk::LandmarkAppearanceModel& untrained,
                                                                 const Observations& observations)
{
  if (Unshifted(observations).empty() || OffBoundary(observations).empty())
    VESK_THROW_FROM("ShapeModelTrainer", "Part of the boundary shows nothing that this appearance type can measure");

  return MakeModel(untrained.GetType(), [&]<class TModel>() {
    TModel model = static_cast<const TModel&>(untrained);
    Learn(model, observations);
    return model;
  });
}

float Quantile(std::vector<float> values, double share)
{
  const auto rank = values.begin() + std::lround(share * (values.size() - 1));
  std::ranges::nth_element(values, rank);
  return *rank;
}

} // namespace vesk
