#pragma once

#include "segmentation/Volumes.h"

/// Morphology with ITK's ball, whose radius is given in voxels along each axis; 0 leaves an axis alone.
/// The image's border neither grows nor erodes anything.
namespace itk::segmentation
{

/// Grows the voxels that hold 1.
ByteVolume::Pointer Dilate(const ByteVolume& mask, const Size<3>& radius);

/// Sets a voxel that holds `label` to 0 unless the whole ball around it holds `label`. Other values stay.
ByteVolume::Pointer Erode(const ByteVolume& labels, const Size<3>& radius, unsigned char label = 1);

/// Grey-value closing with the ball of radius 1, which has 19 voxels.
ShortVolume::Pointer CloseWithUnitBall(const ShortVolume& image);

} // namespace itk::segmentation
