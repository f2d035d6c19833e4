#pragma once

#include "mesh/TriangleMesh.h"

#include <itkImage.h>

namespace vesk
{

/// A mask on the largest region of `grid`, with its origin, spacing and direction: 1 where a voxel's centre lies
/// inside the surface, 0 elsewhere. The mesh is in world coordinates, may face either way, and may lie partly or
/// wholly outside the grid. A centre exactly on the surface is inside on the low side of each index axis only, so
/// solids that touch share no voxel. Throws when a point is not finite.
itk::Image<unsigned char, 3>::Pointer RasteriseMesh(const TriangleMesh& mesh, const itk::ImageBase<3>& grid);

} // namespace vesk
