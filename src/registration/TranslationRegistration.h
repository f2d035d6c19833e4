#pragma once

#include "registration/RegistrationBase.h"

/// Fits a translation. Every run creates its own components.
///
/// The optimizer weighs the three axes alike, unless an optimizer set before the run has three scales: those then
/// hold for the optimizer that the run creates.
class TranslationRegistration : public RegistrationBase
{
protected:
  void initialize() override;
};
