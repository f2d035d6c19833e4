#pragma once

#include "platform/data/Image.h"

namespace vesk::test
{

/// An image of shorts that is rotated, mirrored and anisotropic, and whose time steps last 40 ms. Its voxels count up
/// from 0 in memory order, on through the time steps.
Image::Pointer ObliqueImage(const std::vector<unsigned>& extents);

/// Expects the same extents, pixel type and voxels, and every corner within `toleranceMM`.
void ExpectSameImage(const Image& actual, const Image& expected, double toleranceMM);

} // namespace vesk::test
