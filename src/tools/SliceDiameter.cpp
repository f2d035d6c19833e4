#include "tools/SliceDiameter.h"

#include "mesh/FarthestPair.h"

#include <algorithm>

namespace vesk
{
namespace
{

/// The first and last object voxel of each row. No voxel between them can be an end of the diameter, since one of the
/// two lies farther from any point than it does.
std::vector<Index3D> RowEnds(const Image& mask, unsigned slice)
{
  std::vector<Index3D> ends;
  mask.VisitVoxels([&](auto voxels) {
    const auto isObject = [](auto value) { return value > 0; };
    for (unsigned y = 0; y < mask.GetDimension(1); ++y)
    {
      const auto row = voxels.subspan(mask.ComputeOffset({{0, y, slice}}), mask.GetDimension(0));
      const auto first = std::ranges::find_if(row, isObject);
      if (first == row.end())
        continue;

      const auto last = std::find_if(row.rbegin(), row.rend(), isObject).base() - 1;
      ends.push_back({{first - row.begin(), y, slice}});
      if (last != first)
        ends.push_back({{last - row.begin(), y, slice}});
    }
  });
  return ends;
}

} // namespace

std::optional<SliceDiameter> DiameterOfSlice(const Image& mask, unsigned slice)
{
  const std::vector<Index3D> ends = RowEnds(mask, slice);
  if (ends.size() < 2)
    return std::nullopt;

  // From index differences, so that equal steps are equally long wherever they lie.
  const Geometry3D& grid = *mask.GetGeometry();
  const FarthestPair pair = FindFarthestPair(ends.size(), [&](std::size_t first, std::size_t second) {
    const auto step = ends[first] - ends[second];
    return grid.IndexToWorld(MakeVector(step[0], step[1], 0)).GetSquaredNorm();
  });
  return SliceDiameter{ends[pair.first], ends[pair.second], pair.distance};
}

std::optional<SliceDiameter> LargestSliceDiameter(const Image& mask)
{
  std::optional<SliceDiameter> largest;
  for (unsigned slice = 0; slice < mask.GetDimension(2); ++slice)
    if (const auto diameter = DiameterOfSlice(mask, slice);
        diameter && (!largest || diameter->length > largest->length))
      largest = diameter;
  return largest;
}

} // namespace vesk
