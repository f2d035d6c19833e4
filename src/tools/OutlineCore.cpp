#include "tools/OutlineCore.h"

#include "tools/AllVoxels.h"

#include <limits>

namespace vesk::lesion
{
namespace
{

/// The rim's width, as a share of the radius of the largest circle that fits into the outline.
constexpr double kRimShare = 0.3;

bool IsSet(const Image& mask, const Index3D& voxel)
{
  return mask.GetVoxels<unsigned char>()[mask.ComputeOffset(voxel)] != 0;
}

} // namespace

OutlineCore::OutlineCore(const Image& outline, unsigned axis) : m_Outline(outline), m_Slice{axis}
{
  std::vector<Index3D> region;
  for (const Index3D& voxel : AllVoxels(outline))
    if (IsSet(outline, voxel))
      region.push_back(voxel);
  if (region.empty())
    return;

  m_Slice.index = region.front()[axis];
  for (const Index3D& voxel : region)
    AddBorderAround(voxel);
  for (const Index3D& voxel : region)
    m_RimMM = std::max(m_RimMM, kRimShare * DepthOf(voxel));
}

bool OutlineCore::Holds(const Index3D& voxel) const
{
  Index3D foot = voxel;
  foot[m_Slice.axis] = m_Slice.index;
  const Geometry3D& grid = *m_Outline.GetGeometry();
  const double height = grid.VoxelToWorld(voxel).EuclideanDistanceTo(grid.VoxelToWorld(foot));
  return IsSet(m_Outline, foot) && DepthOf(foot) >= m_RimMM + height;
}

double OutlineCore::DepthOf(const Index3D& voxel) const
{
  const Point3D center = m_Outline.GetGeometry()->VoxelToWorld(voxel);
  double squared = std::numeric_limits<double>::infinity();
  for (const Point3D& point : m_Border)
    squared = std::min(squared, center.SquaredEuclideanDistanceTo(point));
  return std::sqrt(squared);
}

void OutlineCore::AddBorderAround(const Index3D& voxel)
{
  const Geometry3D& grid = *m_Outline.GetGeometry();
  for (const unsigned axis : m_Slice.GetPlaneAxes())
    for (const int step : {-1, 1})
    {
      Index3D neighbour = voxel;
      neighbour[axis] += step;
      if (m_Outline.IsIndexInside(neighbour) && !IsSet(m_Outline, neighbour))
        m_Border.emplace_back().SetToMidPoint(grid.VoxelToWorld(voxel), grid.VoxelToWorld(neighbour));
    }
}

} // namespace vesk::lesion
