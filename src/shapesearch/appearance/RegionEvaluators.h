#pragma once

// The evaluators that look at slabs of voxels stacked along the normal.

#include "shapemodel/Directed3DRegionSampler.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"

namespace itk
{

/// Compares the slabs' mean grey values with a normal distribution. Voxels outside the image are left out.
class LandmarkSimpleRegionEvaluator : public TypedAppearanceEvaluator<LandmarkSimpleRegionModel>
{
public:
  VESK_CLASS(LandmarkSimpleRegionEvaluator, TypedAppearanceEvaluator<LandmarkSimpleRegionModel>);
  VESK_NEW();

  /// The raw value is 1 − exp(−this · squared distance).
  static constexpr double kDistanceFactor = 1;

  void SetAppearanceModel(const LandmarkAppearanceModel* model) override;
  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;
  double GetLikelihood(const PointType& point, const VectorType& normal) override;

private:
  const Directed3DRegionSampler* m_Sampler = nullptr;
  std::vector<float> m_Counts;
};

/// The raw value is the L1 distance from the slabs' histograms to the nearest training histograms. Voxels outside the
/// image count as 0.
class LandmarkHistogramRegionEvaluator : public TypedAppearanceEvaluator<LandmarkHistogramRegionModel>
{
public:
  VESK_CLASS(LandmarkHistogramRegionEvaluator, TypedAppearanceEvaluator<LandmarkHistogramRegionModel>);
  VESK_NEW();

  /// Throws unless the model has at least one bin, and a grey value for each.
  void SetAppearanceModel(const LandmarkAppearanceModel* model) override;
  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;

  /// 1 − the cost, as for the other evaluators whose cost is a distance mapped onto [0, 1].
  double GetLikelihood(const PointType& point, const VectorType& normal) override
  {
    return 1.0 - GetCost(point, normal);
  }

private:
  const Directed3DRegionSampler* m_Sampler = nullptr;
  std::vector<float> m_Counts;
};

} // namespace itk
