#include "registration/RegistrationObserver.h"

#include <itkRegularStepGradientDescentOptimizer.h>

#include <iostream>

void RegistrationObserver::Execute(const itk::Object* caller, const itk::EventObject& event)
{
  const auto* optimizer = dynamic_cast<const itk::RegularStepGradientDescentOptimizer*>(caller);
  if (!optimizer || !itk::IterationEvent().CheckEvent(&event))
    return;
  std::cout << optimizer->GetCurrentIteration() << "   " << optimizer->GetValue() << "   "
            << optimizer->GetCurrentPosition() << std::endl;
}

void RegistrationObserver::Execute(itk::Object* caller, const itk::EventObject& event)
{
  Execute(static_cast<const itk::Object*>(caller), event);
}
