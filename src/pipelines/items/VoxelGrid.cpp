#include "pipelines/items/VoxelGrid.h"

#include <cmath>

namespace vesk
{
namespace
{

/// Outside every image, and still far from overflowing.
constexpr double kFarIndex = 1 << 30;

itk::IndexValueType Clamped(double index)
{
  return static_cast<itk::IndexValueType>(std::isnan(index) ? -kFarIndex : std::clamp(index, -kFarIndex, kFarIndex));
}

itk::IndexValueType ToIndex(float millimetres, float origin, float spacing)
{
  const float voxels = (millimetres - origin) / spacing;
  return Clamped(std::isnan(voxels) ? voxels : voxels + 0.5);
}

} // namespace

VoxelGrid::VoxelGrid(const itk::ImageBase<3>& image) : m_Region(image.GetLargestPossibleRegion())
{
  const auto geometry = itk::ImageBase<3>::New();
  geometry->CopyInformation(&image);
  m_Geometry = geometry;
}

std::optional<Index3D> VoxelGrid::VoxelAt(const WorldPoint& point) const
{
  Index3D voxel;
  if (m_Geometry)
  {
    const itk::Point<double, 3> world{{point[0], point[1], point[2]}};
    const auto index = m_Geometry->TransformPhysicalPointToContinuousIndex<double, double>(world);
    for (unsigned axis = 0; axis < 3; ++axis)
      voxel[axis] = Clamped(std::floor(index[axis] + 0.5));
    return voxel;
  }
  if (!m_Spacing || !m_Origin)
    return std::nullopt;
  for (unsigned axis = 0; axis < 3; ++axis)
    voxel[axis] = ToIndex(point[axis], m_Origin[axis], m_Spacing[axis]);
  return voxel;
}

void VoxelGrid::SetRegionIfUnknown(const itk::ImageRegion<3>& region)
{
  if (!m_Region)
    m_Region = region;
}

} // namespace vesk
