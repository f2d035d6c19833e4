#include "shapemodel/LandmarkAppearanceModel.h"

#include "shapemodel/Requirements.h"

namespace itk
{
namespace
{

using vesk::AllFinite;
using vesk::IsPositiveAndFinite;
using vesk::IsWithin;
using vesk::RequireOfModel;

// Far above anything useful, and low enough that no file can make a search exhaust the machine.
constexpr unsigned int kLongestProfile = 64;
constexpr unsigned int kLargestCube = 16;
constexpr unsigned int kLargestMask = 31;
constexpr unsigned int kMostBins = 256;
constexpr float kWidestSigma = 16;

// Below this, the smoothing kernel has a single element.
constexpr float kNarrowestSigma = 0.33f;

constexpr auto kTextureFeatureCount = static_cast<unsigned int>(TextureFeatureName::InvalidFeatureName);

void RequireProfileLength(std::size_t length)
{
  RequireOfModel(IsWithin(length, 1, kLongestProfile), "A profile's length is out of range");
}

template <class T>
void RequireDistribution(const FeatureDistribution<T>& distribution, std::size_t size)
{
  const auto& [mean, inverseCovariance] = distribution;
  RequireOfModel(mean.size() == size && inverseCovariance.rows() == size && inverseCovariance.cols() == size,
                 "A distribution has the wrong size");
  RequireOfModel(AllFinite(mean) && AllFinite(inverseCovariance), "A distribution is not finite");
}

void RequireTrainingSet(const TrainingSet& set, std::size_t dimension, std::size_t neighbours)
{
  RequireOfModel(set.Dimension() == dimension, "The training points have the wrong dimension");
  RequireOfModel(set.Size() >= neighbours, "There are too few training points");
}

} // namespace

template <class T>
T FeatureDistribution<T>::SquaredDistance(std::span<const float> features) const
{
  const std::size_t size = features.size();
  RequireOfModel(mean.size() == size && inverseCovariance.rows() == size && inverseCovariance.cols() == size,
                 "The features do not match their distribution");

  const T* const centre = mean.data_block();
  T distance = 0;
  for (std::size_t i = 0; i < size; ++i)
  {
    const T* const row = inverseCovariance[i];
    T product = 0;
    for (std::size_t j = 0; j < size; ++j)
      product += row[j] * (centre[j] - features[j]);
    distance += product * (centre[i] - features[i]);
  }
  return distance;
}

template struct FeatureDistribution<float>;
template struct FeatureDistribution<double>;

TrainingSet::TrainingSet(std::span<const float> coordinates, std::uint32_t dimension, std::uint32_t positives)
  : m_Positives(positives)
{
  RequireProfileLength(dimension);
  m_Tree->SetPoints({coordinates.begin(), coordinates.end()}, dimension);
  RequireOfModel(Size() >= positives, "There are fewer training points than positive ones");
}

void ProfileModel::Validate() const
{
  RequireProfileLength(size);
  RequireOfModel(IsPositiveAndFinite(spacing), "A profile's spacing is not positive");
}

void GaussianProfileModel::Validate() const
{
  ProfileModel::Validate();
  RequireDistribution(distribution, size);
}

void NeighbourProfileModel::Validate() const
{
  ProfileModel::Validate();
  RequireTrainingSet(profiles, size, kNeighbours);
}

void EdgeModel::Validate() const
{
  RequireProfileLength(profileLength);
  RequireOfModel(IsWithin(sigma, kNarrowestSigma, kWidestSigma), "A smoothing width is out of range");
}

void JetModel::Validate() const
{
  RequireProfileLength(size);
  RequireOfModel(std::ranges::all_of(scales, IsPositiveAndFinite), "A feature's scale is not positive");
  for (const std::int16_t feature : featureSet)
    RequireOfModel(feature >= 0 && feature < std::ssize(scales), "A feature has no scale");
  RequireTrainingSet(samples, featureSet.size(), kNeighbours);
}

void RegionMeanModel::Validate() const
{
  RequireOfModel(IsWithin(regions, 1, kMaskSize), "A region count is out of range");
  RequireDistribution(distribution, regions);
}

void RegionHistogramModel::Validate() const
{
  RequireOfModel(IsWithin(maskSize, 1, kLargestMask), "A region mask's size is out of range");
  RequireOfModel(IsWithin(regions, 1, maskSize), "A region count is out of range");
  RequireOfModel(IsWithin(bins, 1, kMostBins) && greyValueRange >= bins, "A bin count is out of range");
  // Without one, every candidate costs the most, and the search shrinks the mesh.
  RequireOfModel(!histograms.empty(), "There are no training histograms");
  for (const std::vector<float>& histogram : histograms)
    RequireOfModel(std::ssize(histogram) == regions * bins && AllFinite(histogram), "A histogram is damaged");
}

void CubeModel::Validate() const
{
  RequireOfModel(IsWithin(cubeSize, 2, kLargestCube), "A texture cube's size is out of range");
  RequireOfModel(IsWithin(features.size(), 1, kTextureFeatureCount), "The number of texture features is out of range");
  for (const TextureFeatureName feature : features)
    RequireOfModel(feature < TextureFeatureName::InvalidFeatureName, "A texture feature is unknown");
}

void SingleCubeModel::Validate() const
{
  CubeModel::Validate();
  RequireDistribution(means, features.size());
  RequireDistribution(deviations, features.size());
}

void CubeRowModel::Validate() const
{
  CubeModel::Validate();
  RequireProfileLength(positions);
  RequireDistribution(distribution, positions * features.size());
}

void CubeClassifierModel::Validate() const
{
  CubeModel::Validate();
  RequireOfModel(mode <= Mode::FullWithDeviations, "A texture mode is unknown");
  RequireOfModel(std::ranges::all_of(spacing, IsPositiveAndFinite), "A texture cube's spacing is not positive");
  RequireProfileLength(labels.size());
  for (const Label label : labels)
    RequireOfModel(label >= Label::Background && label <= Label::Object, "A texture label is unknown");
  RequireDistribution(object, FeaturesPerCube());
  RequireDistribution(background, FeaturesPerCube());
  RequireOfModel(std::isfinite(bias), "A texture classifier's bias is not finite");
}

} // namespace itk
