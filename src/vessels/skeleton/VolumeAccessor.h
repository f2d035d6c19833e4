#pragma once

#include "picture/Picture.h"
#include "vessels/skeleton/Voxel.h"

#include <array>
#include <cstring>

/// Extents and spacing of a volume.
class VoxelGrid
{
public:
  /// Voxel positions have 16 bits, and those of the neighbours must fit too.
  static constexpr int kMaximumExtent = 32767;

  VoxelGrid() = default;
  /// Throws `std::runtime_error` unless the picture has three dimensions within kMaximumExtent, and data.
  explicit VoxelGrid(const veskIpPicDescriptor* pic);

  int getSizeX() const { return m_Size[0]; }
  int getSizeY() const { return m_Size[1]; }
  int getSizeZ() const { return m_Size[2]; }

  const std::array<float, 3>& getSpacing() const { return m_Spacing; }
  float getMinimumSpacing() const { return m_Spacing[m_AxisOrder[0]]; }
  /// The axes (0 for x) by increasing spacing.
  const std::array<int, 3>& getAxisOrder() const { return m_AxisOrder; }

  void setSpacingX(float spacing) { setSpacing(0, spacing); }
  void setSpacingY(float spacing) { setSpacing(1, spacing); }
  void setSpacingZ(float spacing) { setSpacing(2, spacing); }

  /// Whether the voxel lies in the volume, at least `margin` voxels from its faces.
  bool contains(ShortVector voxel, int margin = 0) const
  {
    return voxel.x >= margin && voxel.x < m_Size[0] - margin && voxel.y >= margin && voxel.y < m_Size[1] - margin &&
           voxel.z >= margin && voxel.z < m_Size[2] - margin;
  }

  /// Of a voxel from the start of the data; or between two voxels, for their difference.
  std::ptrdiff_t offsetOf(ShortVector voxel) const
  {
    return (std::ptrdiff_t{voxel.z} * m_Size[1] + voxel.y) * m_Size[0] + voxel.x;
  }

private:
  void setSpacing(int axis, float spacing);

  std::array<int, 3> m_Size{};
  std::array<float, 3> m_Spacing{1, 1, 1};
  std::array<int, 3> m_AxisOrder{0, 1, 2};
};

/// The voxels of a picture whose elements are `T`. Outside it, reads give a default value and writes do nothing.
template <class T>
class VolumeAccessor : public VoxelGrid
{
public:
  /// Without a picture: every voxel is outside.
  VolumeAccessor() = default;

  /// Throws as VoxelGrid does, and then does not take the picture over.
  VolumeAccessor(veskIpPicDescriptor* pic, T defaultValue, bool ownsPicture)
    : VoxelGrid(pic), m_Picture(pic), m_OwnedPicture(ownsPicture ? pic : nullptr), m_Data(static_cast<T*>(pic->data)),
      m_DefaultValue(defaultValue)
  {}

  T getValue(ShortVector voxel) const { return contains(voxel) ? m_Data[offsetOf(voxel)] : m_DefaultValue; }

  void setValue(ShortVector voxel, T value)
  {
    if (contains(voxel))
      m_Data[offsetOf(voxel)] = value;
  }

  veskIpPicDescriptor* getPicture() const { return m_Picture; }
  const T* getData() const { return m_Data; }

private:
  veskIpPicDescriptor* m_Picture = nullptr;
  vesk::PicturePointer m_OwnedPicture;
  T* m_Data = nullptr;
  T m_DefaultValue{};
};

using SkeletonVolume = VolumeAccessor<std::uint8_t>;
using DistanceVolume = VolumeAccessor<float>;

/// Calls `visit(voxel)` for each voxel that is not 0 when its turn comes, in storage order.
template <class Visitor>
void forEachObjectVoxel(const SkeletonVolume& volume, Visitor&& visit)
{
  // Vessels fill a small part of a scan, so the scan passes over runs of background a word at a time.
  constexpr int kWord = sizeof(std::uint64_t);
  const std::uint8_t* row = volume.getData();
  const int width = volume.getSizeX();
  for (int z = 0; z < volume.getSizeZ(); ++z)
    for (int y = 0; y < volume.getSizeY(); ++y, row += width)
      for (int x = 0; x < width;)
      {
        std::uint64_t word = 0;
        if (x + kWord <= width)
          std::memcpy(&word, row + x, kWord);
        if (x + kWord <= width && word == 0)
        {
          x += kWord;
          continue;
        }
        if (row[x] != 0)
          visit(ShortVector(x, y, z));
        ++x;
      }
}
