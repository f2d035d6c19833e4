#pragma once

#include "platform/common/Log.h"
#include "platform/common/Object.h"

#include <itkCommand.h>
#include <itkRegularStepGradientDescentOptimizer.h>

#include <iostream>

/// Sets and prints the step lengths of a multi-resolution method's gradient descent as each level starts: a level
/// goes on with the step at which the coarser one ended, and stops at a hundredth of that one's minimum.
template <typename TRegistration>
class RegistrationInterfaceCommand : public itk::Command
{
public:
  VESK_CLASS(RegistrationInterfaceCommand, itk::Command);
  VESK_NEW();

  void Execute(const itk::Object*, const itk::EventObject&) override {}

  void Execute(itk::Object* caller, const itk::EventObject& event) override
  {
    auto* method = dynamic_cast<TRegistration*>(caller);
    if (!method || !itk::IterationEvent().CheckEvent(&event))
      return;
    auto& optimizer = dynamic_cast<itk::RegularStepGradientDescentOptimizer&>(*method->GetModifiableOptimizer());

    const bool coarsest = method->GetCurrentLevel() == 0;
    optimizer.SetMaximumStepLength(coarsest ? kCoarsestMaximumStepMM : optimizer.GetCurrentStepLength());
    optimizer.SetMinimumStepLength(coarsest ? kCoarsestMinimumStepMM : optimizer.GetMinimumStepLength() / kRefinement);
    VESK_PRINT << "new min step plength: " << optimizer.GetMinimumStepLength() << '\n'
               << "new max step plength: " << optimizer.GetMaximumStepLength();
  }

protected:
  RegistrationInterfaceCommand() = default;

private:
  static constexpr double kCoarsestMaximumStepMM = 16.0;
  static constexpr double kCoarsestMinimumStepMM = 2.5;
  static constexpr double kRefinement = 100.0;
};
