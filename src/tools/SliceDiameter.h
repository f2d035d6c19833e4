#pragma once

#include "platform/data/Image.h"

#include <optional>

namespace vesk
{

/// The longest distance between two object voxels of one slice, as a radiologist would measure it.
struct SliceDiameter
{
  Index3D from, to; ///< `from` comes first in memory
  double length;    ///< millimetres, from centre to centre
};

// The object is the voxels above 0 of the first time step, and slices lie across the third axis. Of equal distances,
// the one whose ends come first in memory wins. Both functions throw for another pixel type than the eight.

/// Empty when the slice, which must exist, holds fewer than two object voxels.
std::optional<SliceDiameter> DiameterOfSlice(const Image& mask, unsigned slice);

/// Empty when no slice holds two object voxels.
std::optional<SliceDiameter> LargestSliceDiameter(const Image& mask);

} // namespace vesk
