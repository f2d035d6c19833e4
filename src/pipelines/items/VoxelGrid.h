#pragma once

#include "pipelines/parameters/Params.h"

#include <itkImageBase.h>

#include <optional>

namespace vesk
{

/// Where the voxels of the image that an item's filter will run on lie in the world.
class VoxelGrid
{
public:
  /// The image's whole geometry: origin, spacing, direction (which may turn or mirror the axes) and region.
  explicit VoxelGrid(const itk::ImageBase<3>& image);

  /// Three floats each, in millimetres, of an image that lies along the world's axes and whose region is unknown.
  /// Either may be null as long as no point is turned into a voxel.
  VoxelGrid(const float* spacing, const float* origin) : m_Spacing(spacing), m_Origin(origin) {}

  /// The voxel whose centre lies nearest, which may lie outside the image; far outside for a point that is not finite.
  /// Along the world's axes, it is (point - origin) / spacing + 0.5 cut toward 0, as it has always been. Empty without
  /// spacing or origin.
  std::optional<Index3D> VoxelAt(const WorldPoint& point) const;

  /// Whether the voxel lies in the image. Always, while the region is unknown.
  bool MayHold(const Index3D& voxel) const { return !m_Region || m_Region->IsInside(voxel); }

  void SetRegionIfUnknown(const itk::ImageRegion<3>& region);

private:
  itk::ImageBase<3>::ConstPointer m_Geometry;
  const float* m_Spacing = nullptr;
  const float* m_Origin = nullptr;
  std::optional<itk::ImageRegion<3>> m_Region;
};

} // namespace vesk
