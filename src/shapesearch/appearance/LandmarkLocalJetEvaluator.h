#pragma once

#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"
#include "shapesearch/appearance/NeighbourVote.h"

namespace itk
{

/// Labels each position along the normal as inside or outside, by a vote on the values of m_FeatureImages there. The
/// raw value counts the labels that differ from "the inner half is inside". Only a unanimous vote means inside.
///
/// The features are the values of all feature images at one position after the other.
class LandmarkLocalJetEvaluator : public TypedAppearanceEvaluator<LandmarkLocalJetModel>
{
public:
  VESK_CLASS(LandmarkLocalJetEvaluator, TypedAppearanceEvaluator<LandmarkLocalJetModel>);
  VESK_NEW();

  Features Measure(const PointType& point, const VectorType& normal) override;
  float Compare(Features features) override;

  /// Labels each position once, for all candidates.
  double FindBestDisplacement(const PointType& point, const VectorType& normal) override;

private:
  Features ComputeJetValues(const PointType& point, const VectorType& normal, std::size_t positions);
  void ComputeJetLabels(Features jets, std::size_t positions);
  float CountMismatches(std::size_t firstPosition) const;

  vesk::NeighbourVote m_Vote{ModelType::kNeighbours};
  std::vector<bool> m_IsInside;
};

} // namespace itk
