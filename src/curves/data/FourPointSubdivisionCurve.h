#pragma once

#include "curves/data/SubdivisionCurve.h"

namespace vesk
{

/// Inserts each point in the middle of the cubic through its four neighbours.
///
/// After S subdivisions, n control points have become n·2^S curve points, or (n − 1)·2^S + 1 on an open curve.
class FourPointSubdivisionCurve : public SubdivisionCurve
{
public:
  VESK_CLASS(FourPointSubdivisionCurve, SubdivisionCurve);
  VESK_NEW();

  /// The cubic's knots lie a chord's length to the power of alpha apart. The default, 0, gives the classic weights
  /// −1/16, 9/16, 9/16, −1/16. Recomputes time step 0 only.
  void SetAlpha(double alpha);
  double GetAlpha() const { return m_Alpha; }

  bool IsValidCurve(unsigned) const override { return true; }
  void GetSubdivisionPoints(PointSet*, unsigned) const override {}

protected:
  FourPointSubdivisionCurve() = default;

  void GenerateSubdivisions(unsigned timeStep) override;

private:
  double m_Alpha = 0;
};

/// How many curve points a number of control points gives.
std::size_t SubdividedSize(std::size_t controlPoints, unsigned subdivisions, bool closed);

} // namespace vesk
