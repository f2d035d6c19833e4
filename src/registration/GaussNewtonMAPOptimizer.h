#pragma once

#include "registration/GaussNewtonOptimizedCostFunction.h"

#include <itkMultipleValuedNonLinearOptimizer.h>

namespace itk
{

/// Least squares with a Gaussian prior on the parameters: minimises |r(p)|² + (p − p₀)ᵀ C₀⁻¹ (p − p₀).
///
/// With the curvature C = DᵀD and β = Dᵀr at the position p, a step moves to (C + C₀⁻¹)⁻¹ (C p − β + C₀⁻¹ p₀),
/// prints the new position and sends itk::IterationEvent. There is no convergence test: a run takes the number of
/// steps set, at least one, unless an observer calls StopOptimization().
///
/// A step throws itk::ExceptionObject, and leaves the position as it is, when there is no cost function or it has no
/// parameters, when the sizes of position, prior and cost function differ, or when C + C₀⁻¹ is not positive definite.
class GaussNewtonMAPOptimizer : public MultipleValuedNonLinearOptimizer
{
public:
  VESK_CLASS(GaussNewtonMAPOptimizer, MultipleValuedNonLinearOptimizer);
  VESK_NEW();

  /// Throws itk::ExceptionObject for anything but a GaussNewtonOptimizedCostFunction or null.
  void SetCostFunction(MultipleValuedCostFunction* costFunction) override;
  virtual GaussNewtonOptimizedCostFunction* GetCostFunction() const;

  itkSetMacro(NumberOfIterations, unsigned int);
  itkGetConstMacro(NumberOfIterations, unsigned int);

  /// C₀⁻¹ and p₀. Whoever changes either after the first step must call CalcIc0p0() before the next.
  itkSetMacro(AprioriInvCovariance, Array2D<double>);
  itkGetConstReferenceMacro(AprioriInvCovariance, Array2D<double>);
  itkSetMacro(AprioriParameterMean, Array<double>);
  itkGetConstReferenceMacro(AprioriParameterMean, Array<double>);

  /// Computes the product C₀⁻¹ p₀, which all later steps use. The first step does so by itself.
  void CalcIc0p0();
  itkGetConstReferenceMacro(Ic0p0, Array<double>);

  /// Kept for the caller; the steps take the residuals to have variance 1.
  itkSetMacro(ObservationVariance, double);
  itkGetConstMacro(ObservationVariance, double);

  void StartOptimization() override;
  void ResumeOptimization();
  void StopOptimization() { m_Stop = true; }

  /// One step, with the curvature and β that were computed last.
  virtual void AdvanceOneStep();

  /// Steps completed in this run.
  itkGetConstMacro(CurrentIteration, unsigned int);

  /// β and C at the position from which the latest step started.
  itkGetConstReferenceMacro(Beta, Array<double>);
  itkGetConstReferenceMacro(Curvature, Array2D<double>);

protected:
  GaussNewtonMAPOptimizer() = default;

private:
  /// The number of parameters, once it is sure that there is a cost function and that the position fits it.
  unsigned int CheckedNumberOfParameters() const;

  Array<double> m_Beta;
  Array2D<double> m_Curvature;
  Array2D<double> m_AprioriInvCovariance;
  Array<double> m_AprioriParameterMean;
  Array<double> m_Ic0p0;
  bool m_Ic0p0Computed = false;
  double m_ObservationVariance = 1.0;
  bool m_Stop = false;
  unsigned int m_NumberOfIterations = 1;
  unsigned int m_CurrentIteration = 0;
};

} // namespace itk
