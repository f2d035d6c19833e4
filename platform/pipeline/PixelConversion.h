#pragma once

#include "platform/data/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk
{

/// The voxels of `timeSteps` steps from `firstStep` on, in one block of the given type. That is the image's own memory
/// when it has this form already, and otherwise a copy.
///
/// A value that an integer type cannot hold is clamped to its range, a fraction is cut off as in ITK, and NaN becomes
/// 0. Throws for a missing step, or when a conversion involves another than the eight pixel types.
std::shared_ptr<void> GetVoxelsAs(const Image& image, PixelType type, unsigned firstStep, unsigned timeSteps = 1);

/// One value, converted as by GetVoxelsAs. A double holds every value of the eight types exactly.
template <class T>
T Clamped(double value)
{
  if (!std::isfinite(value) && std::is_floating_point_v<T>)
    return static_cast<T>(value);
  if (std::isnan(value))
    return 0;
  return static_cast<T>(std::clamp<double>(value, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
}

} // namespace vesk
