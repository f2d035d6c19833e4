#pragma once

#include "platform/data/Image.h"

namespace vesk
{

enum class MorphologyOperation
{
  Dilation,
  Erosion,
  Closing,
  Opening
};

/// Grey-value morphology of the first time step with the ball of radius 1, which has 19 voxels, or 9 in a 2-D image.
/// The result is that of ITK's filters, with their safe border: a closing joins nothing to the image's faces.
/// Throws for a pixel type that is none of the eight.
Image::Pointer ApplyUnitBall(MorphologyOperation operation, const Image& image);

} // namespace vesk
