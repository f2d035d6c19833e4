#pragma once

#include "platform/common/Object.h"

#include <itkMultipleValuedCostFunction.h>

namespace itk
{

/// A least-squares problem for GaussNewtonMAPOptimizer.
///
/// GetValue() gives the residuals r. GetDerivative() gives the matrix D with **one row per residual** and one column
/// per parameter, which is the transpose of ITK's usual layout. Both operations below throw itk::ExceptionObject
/// when r or D has another shape.
class GaussNewtonOptimizedCostFunction : public MultipleValuedCostFunction
{
public:
  VESK_CLASS(GaussNewtonOptimizedCostFunction, MultipleValuedCostFunction);

  /// DᵀD
  virtual void GetCurvatureMatrix(const ParametersType& parameters, Array2D<double>& curvature) const;

  /// Dᵀr
  virtual void GetDerivativeTimesResidual(const ParametersType& parameters, Array<double>& product) const;

protected:
  GaussNewtonOptimizedCostFunction() = default;

private:
  DerivativeType CheckedDerivative(const ParametersType& parameters) const;
};

} // namespace itk
