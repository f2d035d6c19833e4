#pragma once

#include "platform/data/Space.h"

namespace vesk
{

/// Curves are stored in single precision, in millimetres.
using CurvePoint = itk::Point<float, 3>;
using CurveVector = itk::Vector<float, 3>;

/// The arithmetic on them is done in double precision.
inline Point3D Widen(const CurvePoint& point)
{
  return Point3D(point);
}

inline Vector3D Widen(const CurveVector& vector)
{
  return Vector3D(vector);
}

} // namespace vesk
