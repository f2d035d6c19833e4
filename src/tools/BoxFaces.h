#pragma once

#include "platform/data/BoundingObject.h"

#include <optional>

/// Where a point lies in relation to the faces of a box that is aligned with the world's axes. All in millimetres.
namespace vesk
{

struct BoxFace
{
  unsigned axis;
  bool front; ///< on the side of corner 0

  bool operator==(const BoxFace&) const = default;
};

/// The slab over each face in which a point counts as lying on it, its limits excluded.
struct FaceBand
{
  double inward;
  double outward;
  double edgeClearance = 0; ///< by how much the slab is smaller than the face, on each side
};

Vector3D HalfExtents(const BoundingObject& box);

/// Whether the point lies inside, and farther than `margin` from every face.
bool IsWellInside(const BoundingObject& box, const Point3D& point, double margin);

/// Where bands overlap, the face on the lowest axis.
std::optional<BoxFace> FindFaceAt(const BoundingObject& box, const Point3D& point, const FaceBand& band);

} // namespace vesk
