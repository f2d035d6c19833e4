#pragma once

#include <itkImageBase.h>

namespace itk
{

/// Whether both images are wholly in memory and have one size, so that their buffers pair up voxel by voxel.
inline bool HaveEqualSizes(const ImageBase<3>& first, const ImageBase<3>& second)
{
  const Size<3>& size = first.GetLargestPossibleRegion().GetSize();
  return second.GetLargestPossibleRegion().GetSize() == size && first.GetBufferedRegion().GetSize() == size &&
         second.GetBufferedRegion().GetSize() == size;
}

} // namespace itk
