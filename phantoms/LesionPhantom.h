#pragma once

#include "phantoms/Painting.h"

namespace vesk::phantoms
{

/// A scanner's grid anywhere in the world: its axes may be turned and mirrored.
struct PlacedGrid
{
  itk::Size<3> size;
  Vector3D spacing;   ///< millimetres
  Point3D centre;     ///< where the voxel at size / 2 lies
  Matrix3D direction; ///< columns of length 1 at right angles
};

/// A lesion as a scanner records it: each voxel holds `outside`, plus `inside - outside` times the share of the voxel
/// that the solid covers, plus Gaussian noise of `noiseSigma`, the same for the same seed. The share is sampled on
/// 5 × 5 × 5 points of the voxel. `contains` is called from several threads.
struct PartialVolumeLesion
{
  std::function<bool(const Point3D&)> contains;
  short inside, outside;
  double noiseSigma = 0;
  unsigned int seed = 1;
};

ScanImage::Pointer ScanOf(const PlacedGrid& grid, const PartialVolumeLesion& lesion);

/// The share of each voxel that the solid covers, sampled as above.
itk::Image<float, 3>::Pointer CoverOf(const PlacedGrid& grid, const std::function<bool(const Point3D&)>& contains);

/// The right-handed turn about `axis` by `radians`, followed by a mirror along the first axis when `mirrored`.
Matrix3D TurnedAxes(const Vector3D& axis, double radians, bool mirrored = false);

} // namespace vesk::phantoms
