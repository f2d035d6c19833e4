#pragma once

#include "phantoms/Painting.h"

namespace vesk::phantoms
{

/// All points within `radius` of a line segment, in millimetres.
struct Capsule
{
  Point3D from, to;
  double radius;

  /// From the point to the segment.
  double DistanceTo(const Point3D& point) const;
};

/// 1 where the voxel's centre lies in one of the capsules.
MaskImage::Pointer VesselMask(const Grid& grid, const std::vector<Capsule>& vessels);

/// The trunk and its descendants, 2^generations − 1 vessels. Each forks into two shorter and thinner ones, in a plane
/// that is turned against that of the fork before.
std::vector<Capsule> BranchingVessels(const Capsule& trunk, unsigned generations);

} // namespace vesk::phantoms
