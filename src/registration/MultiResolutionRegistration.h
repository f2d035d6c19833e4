#pragma once

#include "registration/RegistrationBase.h"

/// Fits a translation from coarse to fine, over a pyramid of three levels. Every run creates its own components.
///
/// **A run changes the caller's images.** Each gets the spacing given for it with setFixedImageSpacing() and
/// setMovingImageSpacing(), and both get the same origin: minus half the moving image's size in voxels. The transform
/// and the registered image are defined in that frame, not in the one that the images had before. Without the two
/// spacings, registerImages() throws itk::ExceptionObject and leaves the images as they are.
class MultiResolutionRegistration : public RegistrationBase
{
protected:
  void initialize() override {}
  bool computeRegistration() override;

private:
  void createComponents();
  void moveImagesToCommonFrame();
  TransformType::ParametersType initialTranslation() const;
};
