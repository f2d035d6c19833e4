#include "tools/BoxFaces.h"

#include <algorithm>

namespace vesk
{
namespace
{

Vector3D Absolute(const Vector3D& vector)
{
  return MakeVector(std::abs(vector[0]), std::abs(vector[1]), std::abs(vector[2]));
}

Vector3D FromCenter(const BoundingObject& box, const Point3D& point)
{
  return point - box.GetGeometry()->GetCenter();
}

Vector3D ToFrontCorner(const BoundingObject& box)
{
  return FromCenter(box, box.GetGeometry()->GetCornerPoint(0));
}

/// How far the point lies behind the nearer face of each axis; negative outside.
Vector3D Depths(const BoundingObject& box, const Point3D& point)
{
  return HalfExtents(box) - Absolute(FromCenter(box, point));
}

} // namespace

Vector3D HalfExtents(const BoundingObject& box)
{
  return Absolute(ToFrontCorner(box));
}

bool IsWellInside(const BoundingObject& box, const Point3D& point, double margin)
{
  const Vector3D depths = Depths(box, point);
  return std::min({depths[0], depths[1], depths[2]}) > margin;
}

std::optional<BoxFace> FindFaceAt(const BoundingObject& box, const Point3D& point, const FaceBand& band)
{
  const Vector3D depths = Depths(box, point);
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const bool overFace = std::min(depths[(axis + 1) % 3], depths[(axis + 2) % 3]) > band.edgeClearance;
    if (overFace && -band.outward < depths[axis] && depths[axis] < band.inward)
      return BoxFace{axis, FromCenter(box, point)[axis] * ToFrontCorner(box)[axis] > 0};
  }
  return std::nullopt;
}

} // namespace vesk
