#include "shapesearch/appearance/NeighbourVote.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesk
{
namespace
{

// A neighbour may be up to 1 + this times as far away as the true one.
constexpr double kErrorBound = 1.0;

bool IsPositive(const itk::TrainingSet& set, int index)
{
  return std::cmp_less(index, set.Positives());
}

} // namespace

NeighbourVote::NeighbourVote(unsigned int numberOfNeighbours)
  : m_NeighbourIndices(numberOfNeighbours), m_NeighbourDistances(numberOfNeighbours)
{}

float NeighbourVote::Share(const itk::TrainingSet& set, std::span<const float> features)
{
  Search(set, features);
  const auto votes = std::ranges::count_if(m_NeighbourIndices, [&](int index) { return IsPositive(set, index); });
  return static_cast<float>(votes) / m_NeighbourIndices.size();
}

float NeighbourVote::WeightedShare(const itk::TrainingSet& set, std::span<const float> features)
{
  Search(set, features);

  // Relative to the nearest neighbour the share is the same, but the weights cannot all underflow.
  const double nearest = std::ranges::min(m_NeighbourDistances);
  float positive = 0;
  float all = 0;
  for (std::size_t i = 0; i < m_NeighbourIndices.size(); ++i)
  {
    const auto weight = static_cast<float>(std::exp(nearest - m_NeighbourDistances[i]));
    all += weight;
    if (IsPositive(set, m_NeighbourIndices[i]))
      positive += weight;
  }
  return positive / all;
}

void NeighbourVote::Search(const itk::TrainingSet& set, std::span<const float> features)
{
  m_QueryPoint.assign(features.begin(), features.end());
  set.GetKdTree()->Search(m_QueryPoint, m_NeighbourIndices.size(), m_NeighbourIndices.data(),
                          m_NeighbourDistances.data(), kErrorBound);
}

} // namespace vesk
