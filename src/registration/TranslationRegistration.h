#pragma once

#include "registration/RegistrationBase.h"

/// Fits a translation, chiefly along the world z axis. Every run creates its own components.
///
/// The optimizer weighs the gradient along z a thousand times more than those along x and y, so an offset within the
/// slices is hardly corrected beyond the alignment of the grids' centres. MultiResolutionRegistration treats the
/// three axes alike.
class TranslationRegistration : public RegistrationBase
{
protected:
  void initialize() override;
};
