#include "vessels/skeleton/Neighbourhood.h"

#include "platform/common/Log.h"
#include "vessels/skeleton/Failure.h"

namespace
{

constexpr std::array<ShortVector, 6> kFaceOffsets{
  {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};

template <std::size_t N>
std::array<std::uint8_t, N> readNeighbours(const SkeletonVolume& volume, ShortVector voxel,
                                           const std::array<ShortVector, N>& offsets)
{
  std::array<std::uint8_t, N> values;
  if (volume.contains(voxel, /*margin=*/1))
  {
    const std::uint8_t* centre = volume.getData() + volume.offsetOf(voxel);
    for (std::size_t i = 0; i < N; ++i)
      values[i] = centre[volume.offsetOf(offsets[i])];
  }
  else
  {
    for (std::size_t i = 0; i < N; ++i)
      values[i] = volume.getValue(voxel + offsets[i]);
  }
  return values;
}

} // namespace

Neighbourhood26::Neighbourhood26(const Values& values) : m_Values(values)
{
  for (int i = 0; i < kSize; ++i)
    m_Objects |= Mask{values[i] != 0} << i;
}

Neighbourhood6 getNeighbourhood6(const SkeletonVolume& volume, ShortVector voxel)
{
  return readNeighbours(volume, voxel, kFaceOffsets);
}

Neighbourhood26 getNeighbourhood26(const SkeletonVolume& volume, ShortVector voxel)
{
  return Neighbourhood26(readNeighbours(volume, voxel, Neighbourhood26::kOffsets));
}

ShortVector getVectorFromIndex(ShortVector voxel, int index)
{
  if (index < 0 || index >= Neighbourhood26::kSize)
  {
    VESK_PRINT << "getVectorFromIndex(): falscher Index!";
    printAndThrow("getVectorFromIndex(): wrong index", &std::cerr);
  }
  return voxel + Neighbourhood26::kOffsets[index];
}
