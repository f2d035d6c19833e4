#pragma once

#include "platform/data/Image.h"
#include "platform/data/PlaneGeometry.h"

#include <optional>

namespace vesk
{

/// The voxels of a volume that share one index on one axis.
struct SliceIndex
{
  unsigned axis = 2;
  unsigned index = 0;

  /// The axes of the volume that are the slice's x and y: the other two, in ascending order.
  std::array<unsigned, 2> GetPlaneAxes() const { return {axis == 0 ? 1u : 0u, axis == 2 ? 1u : 2u}; }

  /// The voxel of the volume that is the slice's pixel (x, y).
  Index3D GetVoxel(unsigned x, unsigned y) const;

  bool operator==(const SliceIndex&) const = default;
};

/// The slice that holds the plane. Empty when the plane runs askew to the slices or misses the image, and when the
/// image has no volume for that step.
std::optional<SliceIndex> FindSlice(const Image& image, const PlaneGeometry& plane, unsigned timeStep = 0);

/// A 2-D copy of the slice that keeps its place in the world: index (x, y, 0) lies where its voxel does. Throws for a
/// slice or a step that the image does not have.
Image::Pointer ExtractSlice(const Image& image, const SliceIndex& slice, unsigned timeStep = 0);

} // namespace vesk
