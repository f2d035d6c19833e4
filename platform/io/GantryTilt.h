#pragma once

#include "platform/data/Image.h"

namespace vesk
{

/// A stack of slices that leans, as that of a CT with a tilted gantry does, on a grid whose third axis is their normal.
/// Only on such a grid does the spacing give true distances and volumes, and only such a grid fits into a NIfTI file.
///
/// Each slice stays in its plane, and is interpolated linearly within it. The grid grows to hold all of them, and is
/// filled up with the lowest value. A stack that leans by less than a tenth of a pixel in all keeps its voxels, and
/// shares them. Throws `std::runtime_error` for a lean of more than 60 degrees, which no gantry has.
Image::Pointer WithoutGantryTilt(const Image& stack);

} // namespace vesk
