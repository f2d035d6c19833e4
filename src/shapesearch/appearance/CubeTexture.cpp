#include "shapesearch/appearance/CubeTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vesk
{
namespace
{

constexpr int kBins = 8;
constexpr int kLowestGreyValue = -256;
constexpr int kGreyValues = 513;
constexpr int kOutOfRange = kBins;

// Half of the 26 neighbours; the matrices are symmetric, which stands for the other half.
constexpr int kDirectionCount = 13;

// ITK leaves rarer pairs out of the entropy.
constexpr double kRarestInEntropy = 0.0001;

/// How often each pair of bins occurs. The last row and column take the pairs with a value out of range.
using PairCounts = std::array<std::array<int, kBins + 1>, kBins + 1>;

int Bin(float sample)
{
  const int aboveLowest = static_cast<int>(sample) - kLowestGreyValue;
  return aboveLowest >= 0 && aboveLowest < kGreyValues ? aboveLowest * kBins / kGreyValues : kOutOfRange;
}

PairCounts CountPairs(const std::vector<int>& bins, int side, int direction)
{
  const int dx = direction % 3 - 1;
  const int dy = direction / 3 % 3 - 1;
  const int dz = direction / 9 - 1;
  const int toNeighbour = (dz * side + dy) * side + dx;

  PairCounts counts{};
  for (int z = std::max(-dz, 0); z < side - std::max(dz, 0); ++z)
    for (int y = std::max(-dy, 0); y < side - std::max(dy, 0); ++y)
      for (int x = std::max(-dx, 0); x < side - std::max(dx, 0); ++x)
      {
        const int sample = (z * side + y) * side + x;
        ++counts[bins[sample]][bins[sample + toNeighbour]];
        ++counts[bins[sample + toNeighbour]][bins[sample]];
      }
  return counts;
}

/// The distribution of the bin at one end of a pair.
struct Marginal
{
  explicit Marginal(const PairCounts& counts)
  {
    std::array<int, kBins> sums{};
    for (int i = 0; i < kBins; ++i)
    {
      sums[i] = std::accumulate(counts[i].begin(), counts[i].begin() + kBins, 0);
      total += sums[i];
      mean += i * sums[i];
    }
    mean /= total;
    for (int i = 0; i < kBins; ++i)
    {
      const double share = sums[i] / total;
      variance += (i - mean) * (i - mean) * share;
      varianceOfShares += (share - kMeanShare) * (share - kMeanShare) / kBins;
    }
  }

  static constexpr double kMeanShare = 1.0 / kBins;

  double total = 0;
  double mean = 0;
  double variance = 0;
  double varianceOfShares = 0;
};

CubeTexture::Values ComputeFeatures(const PairCounts& counts)
{
  CubeTexture::Values features{};
  const Marginal marginal(counts);
  if (marginal.total == 0)
  {
    features.fill(std::numeric_limits<double>::quiet_NaN());
    return features;
  }

  auto& [energy, entropy, correlation, inverseDifferenceMoment, inertia, clusterShade, clusterProminence,
         haralickCorrelation] = features;
  for (int i = 0; i < kBins; ++i)
    for (int j = 0; j < kBins; ++j)
    {
      if (counts[i][j] == 0)
        continue;
      const double share = counts[i][j] / marginal.total;
      const double cluster = i + j - 2 * marginal.mean;
      energy += share * share;
      entropy -= share > kRarestInEntropy ? share * std::log2(share) : 0;
      correlation += share * (i - marginal.mean) * (j - marginal.mean);
      inverseDifferenceMoment += share / (1 + (i - j) * (i - j));
      inertia += share * (i - j) * (i - j);
      clusterShade += share * cluster * cluster * cluster;
      clusterProminence += share * cluster * cluster * cluster * cluster;
      haralickCorrelation += share * i * j;
    }

  // Both divisors are ITK's rather than the textbook's.
  if (marginal.variance > 0)
    correlation /= marginal.variance * marginal.variance;
  haralickCorrelation = (haralickCorrelation - Marginal::kMeanShare * Marginal::kMeanShare) / marginal.varianceOfShares;
  return features;
}

} // namespace

CubeTexture::CubeTexture(std::span<const float> samples, int side, TextureDirections directions)
{
  std::vector<int> bins(samples.size());
  std::ranges::transform(samples, bins.begin(), Bin);

  // Welford's running mean and variance.
  const int count = directions == TextureDirections::All ? kDirectionCount : 1;
  Values squares{};
  for (int direction = 0; direction < count; ++direction)
  {
    const Values features = ComputeFeatures(CountPairs(bins, side, direction));
    for (std::size_t i = 0; i < features.size(); ++i)
    {
      const double surprise = features[i] - m_Means[i];
      m_Means[i] += surprise / (direction + 1);
      squares[i] += surprise * (features[i] - m_Means[i]);
    }
  }
  std::ranges::transform(squares, m_Deviations.begin(), [count](double sum) { return std::sqrt(sum / count); });
}

} // namespace vesk
