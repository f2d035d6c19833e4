#pragma once

#include <itkImage.h>

#include <algorithm>
#include <span>

/// Plain loops over ITK volumes, for the steps that are not worth a filter.
namespace vesk::volumes
{

template <typename TPixel>
using Volume = itk::Image<TPixel, 3>;

/// The buffered voxels: x runs fastest, then y, then z.
template <typename TImage>
auto Voxels(TImage& image)
{
  return std::span(image.GetBufferPointer(), image.GetBufferedRegion().GetNumberOfPixels());
}

/// A volume of zeros with the largest region and the geometry of `grid`.
template <typename TPixel>
typename Volume<TPixel>::Pointer NewVolumeOn(const itk::ImageBase<3>& grid)
{
  auto volume = Volume<TPixel>::New();
  volume->CopyInformation(&grid);
  volume->SetRegions(grid.GetLargestPossibleRegion());
  volume->Allocate(/*initializePixels=*/true);
  return volume;
}

/// A new volume of `map(voxel)` for each voxel of a wholly buffered image.
template <typename TPixel, typename TImage, typename TMap>
typename Volume<TPixel>::Pointer MapVoxels(const TImage& image, TMap map)
{
  auto result = NewVolumeOn<TPixel>(image);
  std::ranges::transform(Voxels(image), result->GetBufferPointer(),
                         [&](auto value) { return static_cast<TPixel>(map(value)); });
  return result;
}

} // namespace vesk::volumes
