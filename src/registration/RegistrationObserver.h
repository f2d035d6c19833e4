#pragma once

#include "platform/common/Object.h"

#include <itkCommand.h>

/// Prints one line to standard output for every iteration of an itk::RegularStepGradientDescentOptimizer: the
/// iteration, the metric value and the position.
class RegistrationObserver : public itk::Command
{
public:
  VESK_CLASS(RegistrationObserver, itk::Command);
  VESK_NEW();

  void Execute(const itk::Object* caller, const itk::EventObject& event) override;
  void Execute(itk::Object* caller, const itk::EventObject& event) override;

protected:
  RegistrationObserver() = default;
};
