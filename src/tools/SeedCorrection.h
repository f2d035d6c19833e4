#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/data/Image.h"

/// New seeds for a lesion that the user has corrected.
namespace vesk::lesion
{

/// Edits a slice of a seed image by the difference image of a `CorrectorAlgorithm`, which has its size. The core of
/// what was added becomes object seeds, the core of what was removed background seeds, and all other pixels stay. The
/// counts and radii are printed to standard output.
void CorrectSeedsSlice(Image& seedsSlice, const Image& difference);

/// Seeds for a new cut of `scan` to `box`, from the largest slice that the lesion has in it along the third axis. Null
/// as for `CalculateSeeds`.
Image::Pointer CalculateSeedsForNewCut(const Image& cut, const Image& scan, const BoundingObject& box,
                                       const Image& lesionMask);

} // namespace vesk::lesion
