#pragma once

#include "platform/common/Object.h"

#include <itkThinPlateSplineKernelTransform.h>

#include <vector>

namespace vesk
{

/// ITK's thin-plate spline, solved with a small part of the work.
///
/// The kernel treats x, y and z alike, so ITK's system of side 3 (N + 4) is three copies of one of side N + 4. Both
/// have the same singular values, so few or coplanar landmarks give the same least-norm solution too. Where no singular
/// value is near the cut-off of ITK's SVD, an LU factorisation solves it in place of the SVD, in a small part of the
/// time, to the same result.
class ThinPlateSpline : public itk::ThinPlateSplineKernelTransform<double, 3>
{
public:
  VESK_CLASS(ThinPlateSpline, itk::ThinPlateSplineKernelTransform<double, 3>);
  VESK_NEW();

  using Landmarks = std::vector<InputPointType>;

  /// Sets the landmarks and solves for the spline that takes each source to its target. Throws unless there are as
  /// many of one as of the other, and all are finite.
  void Fit(const Landmarks& sources, const Landmarks& targets);

protected:
  ThinPlateSpline();
};

} // namespace vesk
