#pragma once

#include "shapemodel/LandmarkAppearanceModel.h"

#include <span>
#include <vector>

namespace vesk
{

/// Asks the nearest training points, found approximately, whether a feature vector is a positive one. Both votes lie in
/// [0, 1], and throw for a set with too few points or of another dimension.
class NeighbourVote
{
public:
  explicit NeighbourVote(unsigned int numberOfNeighbours);

  /// Every neighbour counts alike.
  float Share(const itk::TrainingSet& set, std::span<const float> features);

  /// A neighbour counts with exp(−distance²).
  float WeightedShare(const itk::TrainingSet& set, std::span<const float> features);

private:
  void Search(const itk::TrainingSet& set, std::span<const float> features);

  std::vector<double> m_QueryPoint;
  std::vector<int> m_NeighbourIndices;
  std::vector<double> m_NeighbourDistances;
};

} // namespace vesk
