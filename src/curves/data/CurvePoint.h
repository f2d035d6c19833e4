#pragma once

#include <itkPoint.h>
#include <itkVector.h>

namespace vesk
{

/// Curves are stored in single precision, in millimetres.
using CurvePoint = itk::Point<float, 3>;
using CurveVector = itk::Vector<float, 3>;

/// The arithmetic on them is done in double precision.
inline itk::Point<double, 3> Widen(const CurvePoint& point)
{
  return itk::Point<double, 3>(point);
}

inline itk::Vector<double, 3> Widen(const CurveVector& vector)
{
  return itk::Vector<double, 3>(vector);
}

} // namespace vesk
