#include "mesh/ScanEdge.h"

#include "platform/data/Image.h"

#include <cmath>

namespace vesk
{
namespace
{

// Where the scan cuts an organ off, the search may settle just short of the last slice.
constexpr double kEdgeVoxels = 2;

/// In the scan's indices, whose whole numbers are the centres of voxels.
BoundingBox InteriorOf(const Geometry3D& scan)
{
  const Point3D end = MakePoint(scan.GetExtent(0), scan.GetExtent(1), scan.GetExtent(2));
  return {Point3D(kEdgeVoxels - 0.5), end - Vector3D(kEdgeVoxels + 0.5)};
}

} // namespace

bool ReachesEdgeOfScan(const Image& mask, const Geometry3D& scan, unsigned timeStep)
{
  const BoundingBox interior = InteriorOf(scan);
  const AffineTransform3D maskToScan =
    scan.GetWorldToIndexTransform() * mask.GetGeometry(timeStep)->GetIndexToWorldTransform();
  const std::size_t width = mask.GetDimension(0), height = mask.GetDimension(1);
  const auto isInterior = [&](std::size_t offset) {
    const Point3D voxel = MakePoint(offset % width, offset / width % height, offset / (width * height));
    return interior.IsInside(maskToScan.TransformPoint(voxel));
  };

  bool reaches = false;
  mask.VisitVoxels(
    [&](const auto voxels) {
      for (std::size_t offset = 0; offset < voxels.size() && !reaches; ++offset)
        reaches = std::abs(static_cast<double>(voxels[offset])) > 0 && !isInterior(offset);
    },
    timeStep);
  return reaches;
}

} // namespace vesk
