#pragma once

// What a landmark's surroundings looked like in the training scans. A model is plain data: the evaluator of its type
// measures the image and compares.

#include "mesh/ANNkdTree.h"

#include <itkHistogramToTextureFeaturesFilter.h>
#include <vnl/vnl_matrix.h>
#include <vnl/vnl_vector.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace itk
{

/// The values are the codes in the appearance files.
enum class AppearanceType : std::int32_t
{
  SimpleProfile = 1,
  GradientProfile = 2,
  NonLinear = 3,
  NonLinearGradient = 4,
  SimpleGradient = 7,
  LocalJet = 8,
  ConstrainedGradient = 9,
  SimpleRegion = 10,
  HistogramRegion = 11,
  Texture = 94,
  TextureProfile = 95,
  ObjectTexture = 96
};

struct LandmarkAppearanceModel
{
  virtual ~LandmarkAppearanceModel() = default;

  virtual AppearanceType GetType() const = 0;

  /// Throws unless all values are finite, and all sizes are bounded and agree with each other.
  virtual void Validate() const = 0;
};

/// A normal distribution of feature vectors.
template <class T>
struct FeatureDistribution
{
  vnl_vector<T> mean;
  vnl_matrix<T> inverseCovariance;

  /// The squared Mahalanobis distance from the mean, summed in `T`. Throws for features of another length.
  T SquaredDistance(std::span<const float> features) const;

  /// The density, scaled to 1 at the mean.
  double Likelihood(std::span<const float> features) const { return std::exp(-0.5 * SquaredDistance(features)); }
};

extern template struct FeatureDistribution<float>;
extern template struct FeatureDistribution<double>;

/// The feature vectors of two classes, ready for nearest-neighbour votes.
class TrainingSet
{
public:
  TrainingSet() = default;

  /// `coordinates` holds one vector after the other, the positive ones first. Throws unless they are finite and make
  /// whole vectors, at least `positives` of them.
  TrainingSet(std::span<const float> coordinates, std::uint32_t dimension, std::uint32_t positives);

  std::uint32_t Dimension() const { return m_Tree->GetDimension(); }
  std::uint32_t Positives() const { return m_Positives; }
  std::size_t Size() const { return m_Tree->GetNumberOfPoints(); }
  const ANNkdTree* GetKdTree() const { return m_Tree; }

private:
  std::uint32_t m_Positives = 0;
  ANNkdTree::Pointer m_Tree = ANNkdTree::New();
};

/// Grey values, or their differences, on a line along the normal.
struct ProfileModel : LandmarkAppearanceModel
{
  std::uint32_t size = 0;
  float spacing = 1;       ///< millimetres
  bool normalised = false; ///< divided by the sum of its magnitudes

  unsigned int GetProfileSize() const { return size; }
  void Validate() const override;
};

struct GaussianProfileModel : ProfileModel
{
  FeatureDistribution<float> distribution;

  void Validate() const override;
};

struct NeighbourProfileModel : ProfileModel
{
  static constexpr unsigned int kNeighbours = 10;

  TrainingSet profiles; ///< positive: taken at the landmark; negative: shifted along the normal

  const ANNkdTree* GetKdTree() const { return profiles.GetKdTree(); }
  void Validate() const override;
};

/// One dominant edge in the middle of a smoothed profile.
struct EdgeModel : LandmarkAppearanceModel
{
  std::uint32_t profileLength = 7;
  float sigma = 1; ///< of the smoothing, in samples

  void Validate() const override;
};

/// An edge between grey values inside a window and others outside it.
struct WindowedEdgeModel : EdgeModel
{
  std::int16_t lowerGreyValue = 0;
  std::int16_t upperGreyValue = 0;
};

/// Tells inside from outside by the values of the feature images.
struct JetModel : LandmarkAppearanceModel
{
  static constexpr unsigned int kNeighbours = 5;

  std::uint32_t size = 0;               ///< positions along the normal
  std::vector<std::int16_t> featureSet; ///< the feature images that count
  std::vector<float> scales;            ///< the divisor for each feature image
  TrainingSet samples;                  ///< scaled; positive: inside

  unsigned int GetProfileSize() const { return size; }
  const std::vector<std::int16_t>& GetFeatureSet() const { return featureSet; }
  const ANNkdTree* GetKdTree() const { return samples.GetKdTree(); }
  void Validate() const override;
};

/// The mean grey value of each slab of a cylinder along the normal.
struct RegionMeanModel : LandmarkAppearanceModel
{
  static constexpr int kMaskSize = 15; ///< voxels

  std::uint32_t regions = 0;
  FeatureDistribution<float> distribution;

  unsigned int GetProfileSize() const { return regions; }
  void Validate() const override;
};

/// The grey-value histogram of each such slab.
struct RegionHistogramModel : LandmarkAppearanceModel
{
  std::uint16_t maskSize = 0; ///< voxels
  std::uint16_t regions = 0;
  std::uint16_t bins = 0;
  std::int16_t lowestGreyValue = 0;
  std::uint16_t greyValueRange = 0;
  std::vector<std::vector<float>> histograms; ///< at least one, each with the bins of one region after the other

  const std::vector<float>& GetHistogram(std::size_t index) const { return histograms[index]; }
  void Validate() const override;
};

using TextureFeatureName = Statistics::HistogramToTextureFeaturesFilterEnums::TextureFeature;

/// Co-occurrence features of cubes of samples.
struct CubeModel : LandmarkAppearanceModel
{
  std::uint32_t cubeSize = 0; ///< samples along an edge
  std::vector<TextureFeatureName> features;

  const std::vector<TextureFeatureName>& GetRequestedFeatures() const { return features; }
  unsigned int GetNumOfFeatures() const { return static_cast<unsigned int>(features.size()); }
  void Validate() const override;
};

/// One cube on the landmark: its features' means and standard deviations over the 13 directions.
struct SingleCubeModel : CubeModel
{
  FeatureDistribution<float> means;
  FeatureDistribution<float> deviations;

  void Validate() const override;
};

/// A row of cubes along the normal.
struct CubeRowModel : CubeModel
{
  std::uint32_t positions = 0;
  FeatureDistribution<float> distribution; ///< of the feature means of one cube after the other

  void Validate() const override;
};

/// Tells object from background by a cube's texture.
struct CubeClassifierModel : CubeModel
{
  enum class Mode : std::uint8_t
  {
    Fast,
    Full,
    FullWithDeviations
  };
  enum class Label : std::int8_t
  {
    Background = -1,
    Skipped = 0,
    Object = 1
  };

  Mode mode = Mode::Full;
  std::array<float, 3> spacing{1, 1, 1}; ///< of a cube's samples, in steps
  std::vector<Label> labels;             ///< expected at each position along the normal
  FeatureDistribution<double> object;
  FeatureDistribution<double> background;
  double bias = 0; ///< in favour of the object

  std::size_t FeaturesPerCube() const { return features.size() * (mode == Mode::FullWithDeviations ? 2 : 1); }
  void Validate() const override;
};

template <AppearanceType Type, class TContents>
struct TypedAppearanceModel final : TContents
{
  static constexpr AppearanceType kType = Type;

  AppearanceType GetType() const override { return Type; }
};

using LandmarkSimpleProfileModel = TypedAppearanceModel<AppearanceType::SimpleProfile, GaussianProfileModel>;
using LandmarkGradientProfileModel = TypedAppearanceModel<AppearanceType::GradientProfile, GaussianProfileModel>;
using LandmarkNonLinearModel = TypedAppearanceModel<AppearanceType::NonLinear, NeighbourProfileModel>;
using LandmarkNonLinearGradientModel = TypedAppearanceModel<AppearanceType::NonLinearGradient, NeighbourProfileModel>;
using LandmarkSimpleGradientModel = TypedAppearanceModel<AppearanceType::SimpleGradient, EdgeModel>;
using LandmarkLocalJetModel = TypedAppearanceModel<AppearanceType::LocalJet, JetModel>;
using LandmarkConstrainedGradientModel = TypedAppearanceModel<AppearanceType::ConstrainedGradient, WindowedEdgeModel>;
using LandmarkSimpleRegionModel = TypedAppearanceModel<AppearanceType::SimpleRegion, RegionMeanModel>;
using LandmarkHistogramRegionModel = TypedAppearanceModel<AppearanceType::HistogramRegion, RegionHistogramModel>;
using LandmarkTextureModel = TypedAppearanceModel<AppearanceType::Texture, SingleCubeModel>;
using LandmarkTextureProfileModel = TypedAppearanceModel<AppearanceType::TextureProfile, CubeRowModel>;
using LandmarkObjectTextureModel = TypedAppearanceModel<AppearanceType::ObjectTexture, CubeClassifierModel>;

/// Calls `function.operator()<TModel>()` for the model class of that type. False when there is none.
template <class TFunction>
[[nodiscard]] bool DispatchAppearanceType(AppearanceType type, TFunction&& function)
{
  const auto among = [&]<class... TModels>() {
    return ((type == TModels::kType && (function.template operator()<TModels>(), true)) || ...);
  };
  return among.template operator()<
    LandmarkSimpleProfileModel, LandmarkGradientProfileModel, LandmarkNonLinearModel, LandmarkNonLinearGradientModel,
    LandmarkSimpleGradientModel, LandmarkLocalJetModel, LandmarkConstrainedGradientModel, LandmarkSimpleRegionModel,
    LandmarkHistogramRegionModel, LandmarkTextureModel, LandmarkTextureProfileModel, LandmarkObjectTextureModel>();
}

} // namespace itk
