#pragma once

#include <itkImageRegion.h>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace vesk::volumes
{

/// Writes `label` into the voxels of `mask` that can be reached from `seed` through the faces of open voxels. A voxel
/// is open when it does not have that label yet, and `admits(offset)` holds for its place in `mask`, where x runs
/// fastest. A seed that is not open, or lies outside, changes nothing.
///
/// Only the filled voxels and their neighbours are touched, so the size of the volume costs nothing. Gives the number
/// of voxels filled. Once that exceeds `most`, the fill stops: it has then filled a part, which still hangs together.
template <class TAdmits>
std::size_t FloodFill(std::span<unsigned char> mask, const itk::Size<3>& size, const itk::Index<3>& seed,
                      unsigned char label, TAdmits admits, std::size_t most = std::numeric_limits<std::size_t>::max())
{
  if (!itk::ImageRegion<3>(size).IsInside(seed))
    return 0;
  std::size_t filled = 0;

  struct Run
  {
    std::size_t begin, end, y, z;
  };
  std::vector<Run> frontier; // filled runs along x whose neighbouring rows are still to be searched

  const auto fillRunsTouching = [&](const Run& stretch) {
    const std::size_t row = (stretch.z * size[1] + stretch.y) * size[0];
    const auto isOpen = [&](std::size_t x) { return admits(row + x) && mask[row + x] != label; };
    for (std::size_t x = stretch.begin; x < stretch.end; ++x)
    {
      if (!isOpen(x))
        continue;
      std::size_t begin = x;
      while (begin > 0 && isOpen(begin - 1))
        --begin;
      while (x < size[0] && isOpen(x))
        ++x;
      std::ranges::fill(mask.subspan(row + begin, x - begin), label);
      frontier.push_back({begin, x, stretch.y, stretch.z});
      filled += x - begin;
    }
  };

  const auto at = [&](unsigned axis) { return static_cast<std::size_t>(seed[axis]); };
  fillRunsTouching({at(0), at(0) + 1, at(1), at(2)});
  while (!frontier.empty() && filled <= most)
  {
    const auto [begin, end, y, z] = frontier.back();
    frontier.pop_back();
    if (y > 0)
      fillRunsTouching({begin, end, y - 1, z});
    if (y + 1 < size[1])
      fillRunsTouching({begin, end, y + 1, z});
    if (z > 0)
      fillRunsTouching({begin, end, y, z - 1});
    if (z + 1 < size[2])
      fillRunsTouching({begin, end, y, z + 1});
  }
  return filled;
}

} // namespace vesk::volumes
