#include "phantoms/VesselPhantom.h"

#include <itkIndexRange.h>

#include <algorithm>
#include <cmath>

namespace vesk::phantoms
{
namespace
{

constexpr double kForkRadians = 0.6;
constexpr double kLengthRatio = 0.78;
constexpr double kRadiusRatio = 0.75;

void Paint(MaskImage& mask, const Capsule& vessel)
{
  MaskImage::RegionType box;
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const auto [low, high] = std::minmax(vessel.from[axis], vessel.to[axis]);
    const double first = std::floor((low - vessel.radius) / mask.GetSpacing()[axis]);
    const double last = std::ceil((high + vessel.radius) / mask.GetSpacing()[axis]);
    box.SetIndex(axis, static_cast<itk::IndexValueType>(first));
    box.SetSize(axis, static_cast<itk::SizeValueType>(last - first + 1));
  }
  if (!box.Crop(mask.GetBufferedRegion()))
    return;
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(box))
    if (vessel.DistanceTo(mask.TransformIndexToPhysicalPoint<double>(voxel)) <= vessel.radius)
      mask.SetPixel(voxel, 1);
}

/// `normal` is that of the plane in which the vessel forks.
void Grow(std::vector<Capsule>& vessels, const Capsule& vessel, const Vector3D& normal, unsigned generations)
{
  if (generations == 0)
    return;
  vessels.push_back(vessel);
  for (const double angle : {-kForkRadians, kForkRadians})
  {
    const Vector3D along =
      AffineTransform3D::Rotation(vessel.to, normal, angle).TransformVector(vessel.to - vessel.from);
    const Capsule child{vessel.to, vessel.to + along * kLengthRatio, vessel.radius * kRadiusRatio};
    Grow(vessels, child, itk::CrossProduct(along, normal), generations - 1);
  }
}

} // namespace

double Capsule::DistanceTo(const Point3D& point) const
{
  const Vector3D axis = to - from;
  const double share = axis.GetSquaredNorm() > 0 ? (point - from) * axis / axis.GetSquaredNorm() : 0;
  return point.EuclideanDistanceTo(from + axis * std::clamp(share, 0.0, 1.0));
}

MaskImage::Pointer VesselMask(const Grid& grid, const std::vector<Capsule>& vessels)
{
  const auto mask = MaskOf(grid, [](const Point3D&) { return false; });
  for (const Capsule& vessel : vessels)
    Paint(*mask, vessel);
  return mask;
}

std::vector<Capsule> BranchingVessels(const Capsule& trunk, unsigned generations)
{
  const Vector3D along = trunk.to - trunk.from;
  const Vector3D across = std::abs(along[0]) < std::abs(along[1]) ? MakeVector(1, 0, 0) : MakeVector(0, 1, 0);
  std::vector<Capsule> vessels;
  Grow(vessels, trunk, itk::CrossProduct(along, across), generations);
  return vessels;
}

} // namespace vesk::phantoms
