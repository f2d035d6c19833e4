#pragma once

// The evaluators that look at one line of samples along the normal, at the model's own spacing. They measure either
// the grey values or their differences over two samples (inner minus outer), and compare these either with a normal
// distribution or with the nearest training profiles.

#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"
#include "shapesearch/appearance/NeighbourVote.h"

namespace itk
{

class LandmarkSimpleProfileEvaluator : public TypedAppearanceEvaluator<LandmarkSimpleProfileModel>
{
public:
  VESK_CLASS(LandmarkSimpleProfileEvaluator, TypedAppearanceEvaluator<LandmarkSimpleProfileModel>);
  VESK_NEW();

  /// The raw value is 1 − exp(−this · squared distance).
  static constexpr double kDistanceFactor = 0.5;

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;
  double GetLikelihood(const PointType& point, const VectorType& normal) override;

  /// Slides the model along one long profile, which is normalised as a whole. A shift by one sample counts as one step.
  double FindBestDisplacement(const PointType& point, const VectorType& normal) override;

private:
  Features ComputeProfile(const PointType& point, const VectorType& normal, std::size_t count);
};

class LandmarkGradientProfileEvaluator : public TypedAppearanceEvaluator<LandmarkGradientProfileModel>
{
public:
  VESK_CLASS(LandmarkGradientProfileEvaluator, TypedAppearanceEvaluator<LandmarkGradientProfileModel>);
  VESK_NEW();

  /// The raw value is 1 − exp(−this · squared distance).
  static constexpr double kDistanceFactor = 0.01;

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;
  double GetLikelihood(const PointType& point, const VectorType& normal) override;

  /// The reliability is the share of samples that were not 0, as all are outside the image.
  double FindBestDisplacementAndReliability(const PointType& point, const VectorType& normal,
                                            float& reliability) override;

private:
  std::size_t m_NonZeroSamples = 0;
};

/// The raw value is the share of the nearest training profiles that were taken off the landmark.
template <class TModel>
class NeighbourProfileEvaluator : public TypedAppearanceEvaluator<TModel>
{
public:
  float Compare(std::span<const float> features) override { return 1 - m_Vote.Share(this->Model().profiles, features); }

  double GetLikelihood(const Point<double, 3>& point, const Vector<double, 3>& normal) override
  {
    return 1.0 - this->GetCost(point, normal);
  }

private:
  vesk::NeighbourVote m_Vote{TModel::kNeighbours};
};

class LandmarkNonLinearEvaluator : public NeighbourProfileEvaluator<LandmarkNonLinearModel>
{
public:
  VESK_CLASS(LandmarkNonLinearEvaluator, NeighbourProfileEvaluator<LandmarkNonLinearModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
};

class LandmarkNonLinearGradientEvaluator : public NeighbourProfileEvaluator<LandmarkNonLinearGradientModel>
{
public:
  VESK_CLASS(LandmarkNonLinearGradientEvaluator, NeighbourProfileEvaluator<LandmarkNonLinearGradientModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
};

} // namespace itk
