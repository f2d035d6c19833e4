#pragma once

#include "platform/data/Image.h"
#include "platform/data/Surface.h"

namespace vesk
{

/// The triangles halfway between the voxels other than 0 and the rest, facing outwards, and closed also at the image's
/// faces. They are in the mask's index coordinates, and the surface has its transform. There are none when all voxels
/// are 0.
Surface::Pointer MaskSurfaceOf(const Image& mask, unsigned timeStep = 0);

} // namespace vesk
