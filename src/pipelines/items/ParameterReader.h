#pragma once

#include "pipelines/items/VoxelGrid.h"
#include "pipelines/parameters/FilterDescriptor.h"
#include "pipelines/parameters/Params.h"

#include <vector>

namespace vesk
{

/// Reads a descriptor's values by id, and its world points as voxels. A read that fails gives 0 and is remembered, so
/// that an item can read all that it needs and ask once.
class ParameterReader
{
public:
  /// The descriptor may be null as long as no read needs it.
  ParameterReader(const FilterDescriptor* descriptor, const VoxelGrid& grid) : m_Descriptor(descriptor), m_Grid(grid) {}

  bool HasFailed() const { return m_Failed; }

  /// Of a TypeParam of exactly that type, or of a BoolParam.
  template <class T>
  T Value(int id)
  {
    const auto* param = dynamic_cast<const ValueParam<T>*>(m_Descriptor ? m_Descriptor->GetParam(id) : nullptr);
    return Require(param != nullptr) ? param->GetValue() : T{};
  }

  /// An `int` that is not negative.
  unsigned int Count(int id);

  /// Of a WorldPointParam. The voxel may lie outside the image, and does for a point that is not finite.
  Index3D Voxel(int id);

  /// The same, for a filter that reads the image there: the read fails for a voxel outside the image.
  Index3D VoxelInside(int id);

  /// Of a PointSetParam, in the order of the points' ids.
  std::vector<Index3D> Voxels(int id);

  /// The voxels of a point set or, when that is empty, the voxel of a world point.
  std::vector<Index3D> Seeds(int pointSetId, int fallbackId);

private:
  bool Require(bool condition);
  Index3D ToVoxel(const WorldPoint& point);

  const FilterDescriptor* m_Descriptor;
  VoxelGrid m_Grid;
  bool m_Failed = false;
};

} // namespace vesk
