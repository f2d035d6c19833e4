#include "registration/RegistrationObserver.h"

#include "platform/common/Log.h"

#include <itkRegularStepGradientDescentOptimizer.h>

#include <iostream>

void RegistrationObserver::Execute(const itk::Object* caller, const itk::EventObject& event)
{
  const auto* optimizer = dynamic_cast<const itk::RegularStepGradientDescentOptimizer*>(caller);
  if (!optimizer || !itk::IterationEvent().CheckEvent(&event))
    return;
  VESK_PRINT << optimizer->GetCurrentIteration() << "   " << optimizer->GetValue() << "   "
             << optimizer->GetCurrentPosition();
}

void RegistrationObserver::Execute(itk::Object* caller, const itk::EventObject& event)
{
  Execute(static_cast<const itk::Object*>(caller), event);
}
