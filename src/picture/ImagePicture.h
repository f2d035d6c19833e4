#pragma once

#include "picture/Picture.h"

namespace vesk
{

class Image;

// Descriptors over an image's own voxels. They own nothing, so they must be neither freed nor cleared, and are valid
// while the image keeps that volume. A pixel type that pictures do not have gives kPicNoType. Both functions throw
// `itk::ExceptionObject` for a time step or slice that the image does not have.

/// Two-dimensional for a 2-D image, otherwise three-dimensional.
veskIpPicDescriptor PictureOfVolume(const Image& image, unsigned timeStep = 0);

/// Two-dimensional.
veskIpPicDescriptor PictureOfSlice(const Image& image, unsigned slice = 0, unsigned timeStep = 0);

} // namespace vesk
