#include "shapesearch/Termination.h"

#include "platform/common/Log.h"

#include <iostream>
#include <string>
#include <utility>

namespace vesk
{

bool TerminationTest::IsDoneAfter(const Movement& movement)
{
  ++m_Iterations;
  switch (m_Termination.rule)
  {
    case Termination::Rule::IterationCount:
      return m_Iterations >= m_Termination.limit;
    case Termination::Rule::MaximumDisplacement:
      return IsDoneAfterMoving(movement.maximum);
    case Termination::Rule::MeanDisplacement:
      return IsDoneAfterMoving(movement.mean);
  }
  return false;
}

bool TerminationTest::IsDoneAfterMoving(double displacement)
{
  const bool isCalm = displacement < m_Termination.limit;
  const bool wasCalm = std::exchange(m_WasCalm, isCalm);
  if (isCalm)
    return wasCalm || !m_Consecutive;
  if (m_Iterations < m_MaximumIterations)
    return false;
  VESK_PRINT << "WARNING: Terminating iterations at " << std::to_string(m_MaximumIterations);
  return true;
}

} // namespace vesk
