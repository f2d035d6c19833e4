#pragma once

#include "curves/data/Curve.h"

namespace vesk
{

/// A curve that has a point for every parameter in a range.
class ParametricCurve : public Curve
{
public:
  VESK_CLASS(ParametricCurve, Curve);

  /// Meaningful for a time step at which the curve is valid.
  virtual CurvePoint Evaluate(float parameter, unsigned timeStep) const = 0;
  virtual float GetRangeMin(unsigned timeStep) const = 0;
  virtual float GetRangeMax(unsigned timeStep) const = 0;

protected:
  ParametricCurve() = default;
};

} // namespace vesk
