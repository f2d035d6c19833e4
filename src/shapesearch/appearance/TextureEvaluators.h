#pragma once

// The evaluators that look at the texture of small cubes of samples. The cubes follow the world's axes, not the normal.

#include "shapesearch/appearance/CubeTexture.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"

namespace itk
{

template <class TModel>
class CubeEvaluator : public TypedAppearanceEvaluator<TModel>
{
protected:
  /// Appends the model's features of one cube to m_Features: their means and, if asked, then their standard deviations.
  /// `spacing` is the distance between its samples along each axis, in steps.
  void ComputeCubeFeatures(const Point<double, 3>& centre, const std::array<float, 3>& spacing,
                           vesk::TextureDirections directions, bool withDeviations);
};

/// One cube on the candidate. The raw value is the sum of the squared distances of its means and its deviations.
class LandmarkTextureEvaluator : public CubeEvaluator<LandmarkTextureModel>
{
public:
  VESK_CLASS(LandmarkTextureEvaluator, CubeEvaluator<LandmarkTextureModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;

  std::array<float, 3> m_SampleSpacingFactors{1, 1, 3};
  bool m_FullCalculations = true; ///< otherwise one direction, and the means alone
};

/// A row of cubes along the normal. The raw value is the squared distance of all their means together.
class LandmarkTextureProfileEvaluator : public CubeEvaluator<LandmarkTextureProfileModel>
{
public:
  VESK_CLASS(LandmarkTextureProfileEvaluator, CubeEvaluator<LandmarkTextureProfileModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;

  std::array<float, 3> m_SampleSpacingFactors{1, 1, 2};
  bool m_FullCalculations = true;    ///< otherwise one direction
  float m_PositionSpacingFactor = 1; ///< steps from cube to cube
};

/// Labels each cube of a row as object or background with a quadratic discriminant. The raw value counts the labels
/// that differ from the model's. The features are those of the positions that the model does not skip.
class LandmarkObjectTextureEvaluator : public CubeEvaluator<LandmarkObjectTextureModel>
{
public:
  VESK_CLASS(LandmarkObjectTextureEvaluator, CubeEvaluator<LandmarkObjectTextureModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;
};

} // namespace itk
