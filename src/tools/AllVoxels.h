#pragma once

#include "platform/data/Image.h"

#include <itkIndexRange.h>

namespace vesk
{

/// The indices of one volume, in the order in which its voxels lie in memory.
inline itk::ZeroBasedIndexRange<3> AllVoxels(const Image& image)
{
  return itk::ZeroBasedIndexRange<3>(itk::Size<3>{image.GetDimension(0), image.GetDimension(1), image.GetDimension(2)});
}

} // namespace vesk
