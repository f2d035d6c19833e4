#pragma once

#include "platform/data/Space.h"

#include <vector>

namespace vesk::phantoms
{

/// A smooth swelling of a blob's surface, or a dent.
struct Lobe
{
  Vector3D direction; ///< in the blob's unit sphere; of any length
  double height;      ///< as a share of the radius; negative for a dent
  double width;       ///< radians from its top to its foot
};

/// An organ-like solid: a unit sphere with lobes, stretched, turned and moved into the world. In millimetres.
class Blob
{
public:
  /// An ellipsoid along the world's axes.
  Blob(const Point3D& centre, const Vector3D& semiAxes);

  Blob With(const Lobe& lobe) const;

  /// Another individual of the same kind, the same for the same seed. Its position, turn, size and proportions differ
  /// by a few per cent, and so does the height of its surface in each of twenty places.
  Blob Varied(unsigned int seed) const;

  bool Contains(const Point3D& point) const;

private:
  struct Cap
  {
    Vector3D direction;
    double height;
    double cosineOfWidth;
  };

  Point3D m_Centre;
  Matrix3D m_ToUnitSphere;
  double m_Size;
  std::vector<Cap> m_Caps;
  double m_LargestRadius = 1;
};

} // namespace vesk::phantoms
