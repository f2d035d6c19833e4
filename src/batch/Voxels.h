#pragma once

#include <itkImage.h>

#include <span>

namespace itk
{

/// The buffer of an image, with x running fastest.
template <class TImage>
auto VoxelsOf(TImage& image)
{
  return std::span(image.GetBufferPointer(), image.GetBufferedRegion().GetNumberOfPixels());
}

/// An image with the region, origin, spacing and direction of another. Its voxels are not set.
template <class TPixel>
typename Image<TPixel, 3>::Pointer AllocateLike(const ImageBase<3>& grid)
{
  auto image = Image<TPixel, 3>::New();
  image->CopyInformation(&grid);
  image->SetRegions(grid.GetLargestPossibleRegion());
  image->Allocate();
  return image;
}

/// Whether both images are wholly in memory and have one size, so that their buffers pair up voxel by voxel.
inline bool HaveEqualSizes(const ImageBase<3>& first, const ImageBase<3>& second)
{
  const Size<3>& size = first.GetLargestPossibleRegion().GetSize();
  return second.GetLargestPossibleRegion().GetSize() == size && first.GetBufferedRegion().GetSize() == size &&
         second.GetBufferedRegion().GetSize() == size;
}

} // namespace itk
