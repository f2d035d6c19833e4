#include "cardiac/motion/BlockMatching.h"

#include "platform/common/Error.h"
#include "platform/common/Parallel.h"

#include <itkIndexRange.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace vesk::blockmatching
{
namespace
{

using Region = itk::ImageRegion<3>;

constexpr int kSliceVoxels = kBlockSize * kBlockSize;
constexpr int kBlockVoxels = kSliceVoxels * kBlockSize;
/// Edge length of what the blocks of all displacements cover together.
constexpr int kSearchSize = 2 * kBlockSize - 1;
constexpr float kOutlierThreshold = 1e8f;

Region Cube(const itk::Index<3>& start, int size)
{
  return {start, itk::Size<3>::Filled(size)};
}

void RequireInside(const Region& region, const Volume& volume)
{
  if (!volume.GetBufferedRegion().IsInside(region))
    VESK_THROW_FROM("SearchBlock",
                    "Region " << region << " is outside of buffered region " << volume.GetBufferedRegion());
}

/// `depth` slices of a block's width and height, one after the other.
std::vector<short> CopySlices(const Volume& volume, const itk::Index<3>& start, int depth)
{
  std::vector<short> slices(kSliceVoxels * depth);
  short* next = slices.data();
  for (int z = 0; z < depth; ++z)
    for (int y = 0; y < kBlockSize; ++y)
      next = std::copy_n(&volume.GetPixel(start + itk::Offset<3>{0, y, z}), kBlockSize, next);
  return slices;
}

/// Exact. The distance of two shorts fits 16 bits without a sign, and its square 32, which lets the loop be vectorised
/// on narrow lanes.
std::uint64_t SumOfSquaredDifferences(const short* a, const short* b)
{
  std::uint64_t sum = 0;
  for (int i = 0; i < kBlockVoxels; ++i)
  {
    const short x = a[i];
    const short y = b[i];
    const auto distance = static_cast<std::uint16_t>(std::max(x, y) - std::min(x, y));
    sum += std::uint32_t{distance} * distance;
  }
  return sum;
}

/// The first and the last position along one axis of a cost image that lie within `radius` of `position`.
std::pair<int, int> Within(int radius, int position)
{
  return {std::max(position - radius, 0), std::min(position + radius, kBlockSize - 1)};
}

/// The running minimum along the axis whose neighbours are `stride` apart.
std::vector<float> MinimumAlongAxis(std::span<const float> values, int stride, int radius)
{
  std::vector<float> minima(kBlockVoxels, kImpossible);
  for (int voxel = 0; voxel < kBlockVoxels; ++voxel)
  {
    const int position = voxel / stride % kBlockSize;
    const auto [first, last] = Within(radius, position);
    for (int other = first; other <= last; ++other)
      minima[voxel] = std::min(minima[voxel], values[voxel + (other - position) * stride]);
  }
  return minima;
}

} // namespace

CostImage::Pointer MakeCostImage(float value)
{
  const auto image = CostImage::New();
  image->SetRegions(Cube({}, kBlockSize));
  image->Allocate();
  image->FillBuffer(value);
  return image;
}

Match SearchBlock(const Volume& moving, const Volume& reference, const itk::Index<3>& blockStart, CostImage& costs)
{
  const itk::Index<3> searchStart = blockStart - itk::Offset<3>{kReach, kReach, kReach};
  RequireInside(Cube(blockStart, kBlockSize), reference);
  RequireInside(Cube(searchStart, kSearchSize), moving);

  // In a packed stack of slices, the block of every displacement along z is one unbroken run.
  const std::vector<short> block = CopySlices(reference, blockStart, kBlockSize);
  std::vector<double> exactCosts(kBlockVoxels);
  const auto searchAlongZ = [&](itk::SizeValueType column) {
    const auto xy = static_cast<int>(column);
    const auto stack =
      CopySlices(moving, searchStart + itk::Offset<3>{xy % kBlockSize, xy / kBlockSize, 0}, kSearchSize);
    for (int z = 0; z < kBlockSize; ++z)
    {
      const std::uint64_t sum = SumOfSquaredDifferences(&stack[z * kSliceVoxels], block.data());
      exactCosts[z * kSliceVoxels + xy] = std::sqrt(static_cast<double>(sum));
    }
  };
  ForEachInParallel(0, kSliceVoxels, searchAlongZ);

  std::ranges::copy(exactCosts, costs.GetBufferPointer());
  const auto lowest = std::ranges::min_element(exactCosts);
  return {*lowest, costs.ComputeIndex(lowest - exactCosts.begin())};
}

CostImage::Pointer Accumulate(const CostImage& costs, const CostImage& previous, int radius)
{
  std::vector<float> minima(previous.GetBufferPointer(), previous.GetBufferPointer() + kBlockVoxels);
  for (const int stride : {1, kBlockSize, kSliceVoxels})
    minima = MinimumAlongAxis(minima, stride, radius);

  const auto sums = MakeCostImage(0.0f);
  std::transform(minima.begin(), minima.end(), costs.GetBufferPointer(), sums->GetBufferPointer(), std::plus());
  return sums;
}

NeighborhoodCounts CountOutliers(const CostImage& sums, int radius)
{
  // A voxel is in as many neighbourhoods as its own has voxels inside the image.
  std::int64_t inliers = 0;
  for (const itk::Index<3>& voxel : itk::ImageRegionIndexRange<3>(sums.GetBufferedRegion()))
  {
    if (sums.GetPixel(voxel) > kOutlierThreshold)
      continue;
    std::int64_t neighborhoods = 1;
    for (const auto position : voxel)
    {
      const auto [first, last] = Within(radius, static_cast<int>(position));
      neighborhoods *= last - first + 1;
    }
    inliers += neighborhoods;
  }

  const std::int64_t width = 2 * radius + 1;
  return {.outliers = kBlockVoxels * width * width * width - inliers, .inliers = inliers};
}

std::optional<Match> LowestNear(const CostImage& sums, const itk::Index<3>& center, int radius)
{
  Region neighborhood = Cube(center, 1);
  neighborhood.PadByRadius(radius);
  if (!neighborhood.Crop(sums.GetBufferedRegion()))
    return std::nullopt;

  std::optional<Match> lowest;
  for (const itk::Index<3>& voxel : itk::ImageRegionIndexRange<3>(neighborhood))
    if (const double sum = sums.GetPixel(voxel); sum < (lowest ? lowest->cost : kImpossible))
      lowest = Match{sum, voxel};
  return lowest;
}

} // namespace vesk::blockmatching
