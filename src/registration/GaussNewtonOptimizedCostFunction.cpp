#include "registration/GaussNewtonOptimizedCostFunction.h"

#include "platform/common/Error.h"

namespace itk
{

void GaussNewtonOptimizedCostFunction::GetCurvatureMatrix(const ParametersType& parameters,
                                                          Array2D<double>& curvature) const
{
  const DerivativeType derivative = CheckedDerivative(parameters);
  curvature = derivative.transpose() * derivative;
}

void GaussNewtonOptimizedCostFunction::GetDerivativeTimesResidual(const ParametersType& parameters,
                                                                  Array<double>& product) const
{
  const MeasureType residuals = GetValue(parameters);
  if (residuals.size() != GetNumberOfValues())
    VESK_THROW("Expected " << GetNumberOfValues() << " residuals, but got " << residuals.size());
  product = CheckedDerivative(parameters).transpose() * residuals;
}

auto GaussNewtonOptimizedCostFunction::CheckedDerivative(const ParametersType& parameters) const -> DerivativeType
{
  DerivativeType derivative(GetNumberOfValues(), GetNumberOfParameters());
  derivative.Fill(0.0);
  GetDerivative(parameters, derivative);
  if (derivative.rows() != GetNumberOfValues() || derivative.cols() != GetNumberOfParameters())
    VESK_THROW("The derivative must have one row per residual and one column per parameter");
  return derivative;
}

} // namespace itk
