#pragma once

#include <itkImage.h>

namespace vesk
{

/// 2 |A ∩ B| / (|A| + |B|), where a mask is its voxels other than 0: from 0 for masks that do not meet, or are both
/// empty, to 1 for equal ones. Throws unless both lie on the same grid.
double Dice(const itk::Image<unsigned char, 3>& first, const itk::Image<unsigned char, 3>& second);

constexpr double kCubicMillimetresPerMillilitre = 1000;

/// Of the voxels other than 0, in cubic millimetres; also on a grid whose axes are not at right angles.
double MaskVolume(const itk::Image<unsigned char, 3>& mask);

/// Whether two images have the same voxels in the same places, up to the rounding of a file's header.
bool HaveSameGrid(const itk::ImageBase<3>& first, const itk::ImageBase<3>& second);

} // namespace vesk
