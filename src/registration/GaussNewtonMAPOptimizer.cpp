#include "registration/GaussNewtonMAPOptimizer.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <vnl/algo/vnl_cholesky.h>

#include <iostream>

namespace itk
{
namespace
{

bool IsSquare(const vnl_matrix<double>& matrix, std::size_t size)
{
  return matrix.rows() == size && matrix.cols() == size;
}

void PrintPosition(const vnl_vector<double>& position)
{
  auto printed = VESK_PRINT;
  printed << "New p(n+1):\n\n";
  for (const double parameter : position)
    printed << vesk::FormatFixed(parameter, 1) << '\n';
}

} // namespace

void GaussNewtonMAPOptimizer::SetCostFunction(MultipleValuedCostFunction* costFunction)
{
  if (costFunction && !dynamic_cast<GaussNewtonOptimizedCostFunction*>(costFunction))
    VESK_THROW("The cost function must be a GaussNewtonOptimizedCostFunction");
  Superclass::SetCostFunction(costFunction);
}

GaussNewtonOptimizedCostFunction* GaussNewtonMAPOptimizer::GetCostFunction() const
{
  return static_cast<GaussNewtonOptimizedCostFunction*>(m_CostFunction.GetPointer());
}

void GaussNewtonMAPOptimizer::CalcIc0p0()
{
  if (!IsSquare(m_AprioriInvCovariance, m_AprioriParameterMean.size()))
    VESK_THROW("The prior's inverse covariance and mean differ in size");
  m_Ic0p0 = m_AprioriInvCovariance * m_AprioriParameterMean;
  m_Ic0p0Computed = true;
}

void GaussNewtonMAPOptimizer::StartOptimization()
{
  m_CurrentIteration = 0;
  SetCurrentPosition(GetInitialPosition());
  ResumeOptimization();
}

void GaussNewtonMAPOptimizer::ResumeOptimization()
{
  m_Stop = false;
  do
  {
    CheckedNumberOfParameters();
    GetCostFunction()->GetCurvatureMatrix(GetCurrentPosition(), m_Curvature);
    GetCostFunction()->GetDerivativeTimesResidual(GetCurrentPosition(), m_Beta);
    if (m_Stop)
      return;
    AdvanceOneStep();
  } while (++m_CurrentIteration < m_NumberOfIterations && !m_Stop);
}

void GaussNewtonMAPOptimizer::AdvanceOneStep()
{
  const unsigned int size = CheckedNumberOfParameters();
  if (!IsSquare(m_Curvature, size) || m_Beta.size() != size)
    VESK_THROW("The curvature and the gradient must be computed for " << size << " parameters");
  if (!IsSquare(m_AprioriInvCovariance, size) || (m_Ic0p0Computed && m_Ic0p0.size() != size))
    VESK_THROW("The prior must have " << size << " parameters");
  if (!m_Ic0p0Computed)
    CalcIc0p0();

  const vnl_cholesky factors(m_Curvature + m_AprioriInvCovariance, vnl_cholesky::estimate_condition);
  if (factors.rank_deficiency() != 0)
    VESK_THROW("The normal equations are not positive definite");
  ParametersType next;
  next = factors.solve(m_Curvature * GetCurrentPosition() - m_Beta + m_Ic0p0);
  if (!next.is_finite())
    VESK_THROW("The normal equations have no finite solution");

  PrintPosition(next);
  SetCurrentPosition(next);
  InvokeEvent(IterationEvent());
}

unsigned int GaussNewtonMAPOptimizer::CheckedNumberOfParameters() const
{
  if (!m_CostFunction)
    VESK_THROW("No cost function is set");
  const unsigned int size = m_CostFunction->GetNumberOfParameters();
  // vnl's Cholesky factorisation reads the corners of the matrix, which an empty one does not have.
  if (size == 0)
    VESK_THROW("The cost function has no parameters");
  if (GetCurrentPosition().size() != size)
    VESK_THROW("The position has " << GetCurrentPosition().size() << " parameters, the cost function " << size);
  return size;
}

} // namespace itk
