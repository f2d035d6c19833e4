#pragma once

#include "segmentation/Volumes.h"

#include <itkVector.h>

namespace itk::segmentation
{

/// Inertia, entropy, inverse difference moment and Haralick's correlation, as ITK's
/// `HistogramToTextureFeaturesFilter` defines them: first for the pairs along z, then along x, then along y.
using TextureFeatures = Vector<double, 12>;

/// The features of the cubic window around each voxel of `grey` that has its whole window in the image. The result
/// has the region of those voxels, so an index means the same voxel in both images; it takes 96 bytes a voxel.
/// The radius is at least 1, and one window must fit.
Volume<TextureFeatures>::Pointer ComputeTextureFeatures(const ByteVolume& grey, SizeValueType radius);

} // namespace itk::segmentation
