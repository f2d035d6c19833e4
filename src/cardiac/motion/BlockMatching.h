#pragma once

// The arithmetic of tracking a block of voxels through time.

#include <itkImage.h>

#include <cstdint>
#include <optional>

namespace vesk::blockmatching
{

/// Edge length, in voxels, of a block and of a cost image.
constexpr int kBlockSize = 32;
/// Voxel (a, b, c) of a cost image stands for the displacement (a, b, c) minus this.
constexpr int kReach = 16;
/// The cost of a displacement that cannot be, and of everything outside a cost image.
constexpr float kImpossible = 1e10f;

using Volume = itk::Image<short, 3>;
using CostImage = itk::Image<float, 3>;

CostImage::Pointer MakeCostImage(float value);

struct Match
{
  double cost;
  itk::Index<3> voxel; ///< of the cost image
};

/// Fills `costs` with the root of the summed squared differences between a block of `reference` and the block of
/// `moving` at each displacement. Returns the lowest, and among equals the first in scan order. Throws when a block
/// would leave its volume.
Match SearchBlock(const Volume& moving, const Volume& reference, const itk::Index<3>& blockStart, CostImage& costs);

/// Adds to each cost the lowest of `previous` within `radius` voxels along each axis.
CostImage::Pointer Accumulate(const CostImage& costs, const CostImage& previous, int radius);

struct NeighborhoodCounts
{
  std::int64_t outliers = 0;
  std::int64_t inliers = 0;
};

/// Over the neighbourhoods of all voxels, how many values belong to an impossible path, and how many do not.
NeighborhoodCounts CountOutliers(const CostImage& sums, int radius);

/// The first lowest value within `radius` voxels of `center` along each axis. Empty when all are impossible.
std::optional<Match> LowestNear(const CostImage& sums, const itk::Index<3>& center, int radius);

} // namespace vesk::blockmatching
