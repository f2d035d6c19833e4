#pragma once

#include "vessels/skeleton/VolumeAccessor.h"

#include <bit>

/// The values of the 26 neighbours of a voxel. A value other than 0 is object.
class Neighbourhood26
{
public:
  static constexpr int kSize = 26;
  using Values = std::array<std::uint8_t, kSize>;
  /// A set of neighbours: bit i stands for neighbour i.
  using Mask = std::uint32_t;

  /// The order of the neighbours: z falls slowest, then y falls, and x rises fastest. Vessel ids depend on it.
  static constexpr std::array<ShortVector, kSize> kOffsets = [] {
    std::array<ShortVector, kSize> offsets;
    auto next = offsets.begin();
    for (int z = 1; z >= -1; --z)
      for (int y = 1; y >= -1; --y)
        for (int x = -1; x <= 1; ++x)
          if (x != 0 || y != 0 || z != 0)
            *next++ = {x, y, z};
    return offsets;
  }();

  /// The neighbours whose offset passes a test.
  template <class Predicate>
  static constexpr Mask where(Predicate holds)
  {
    Mask mask = 0;
    for (int i = 0; i < kSize; ++i)
      mask |= Mask{holds(kOffsets[i])} << i;
    return mask;
  }

  explicit Neighbourhood26(const Values& values);

  std::uint8_t operator[](int index) const { return m_Values[index]; }
  Mask getObjects() const { return m_Objects; }
  int countObjects() const { return std::popcount(m_Objects); }

private:
  Values m_Values;
  Mask m_Objects = 0;
};

/// The values of the face neighbours at z + 1, z − 1, x − 1, x + 1, y + 1 and y − 1.
using Neighbourhood6 = std::array<std::uint8_t, 6>;

/// Asks the cache for the 3×3×3 voxels round a voxel, which a read will soon want.
inline void prefetchNeighbourhood(const SkeletonVolume& volume, ShortVector voxel)
{
  if (!volume.contains(voxel, /*margin=*/1))
    return;
  const std::uint8_t* centre = volume.getData() + volume.offsetOf(voxel);
  const std::ptrdiff_t row = volume.getSizeX();
  const std::ptrdiff_t slice = row * volume.getSizeY();
  for (const std::ptrdiff_t z : {-slice, std::ptrdiff_t{0}, slice})
    for (const std::ptrdiff_t y : {-row, std::ptrdiff_t{0}, row})
      __builtin_prefetch(centre + z + y);
}

Neighbourhood6 getNeighbourhood6(const SkeletonVolume& volume, ShortVector voxel);
Neighbourhood26 getNeighbourhood26(const SkeletonVolume& volume, ShortVector voxel);

/// The position of one of the 26 neighbours. Throws `std::runtime_error` for any other index.
ShortVector getVectorFromIndex(ShortVector voxel, int index);
