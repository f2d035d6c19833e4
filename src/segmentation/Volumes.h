#pragma once

#include "platform/common/PixelTypes.h"

#include <itkImage.h>

#include <algorithm>
#include <span>

/// Expands `macro(TInput, TOutput)` for the fifteen ways to segment one of the eight pixel types into a mask of
/// unsigned char or of its own type.
#define VESK_FOR_EACH_SEGMENTATION(macro)                                                                              \
  VESK_TO_MASK_AND_SELF(macro, char)                                                                                   \
  VESK_TO_MASK_AND_SELF(macro, short)                                                                                  \
  VESK_TO_MASK_AND_SELF(macro, unsigned short)                                                                         \
  VESK_TO_MASK_AND_SELF(macro, int)                                                                                    \
  VESK_TO_MASK_AND_SELF(macro, unsigned int)                                                                           \
  VESK_TO_MASK_AND_SELF(macro, float)                                                                                  \
  VESK_TO_MASK_AND_SELF(macro, double)                                                                                 \
  macro(unsigned char, unsigned char)
#define VESK_TO_MASK_AND_SELF(macro, T) macro(T, unsigned char) macro(T, T)

namespace itk::segmentation
{

template <typename TPixel>
using Volume = Image<TPixel, 3>;

using ByteVolume = Volume<unsigned char>;
using ShortVolume = Volume<short>;
using FloatVolume = Volume<float>;

/// The buffered voxels: x runs fastest, then y, then z.
template <typename TImage>
auto Voxels(TImage& image)
{
  return std::span(image.GetBufferPointer(), image.GetBufferedRegion().GetNumberOfPixels());
}

/// A volume of zeros with the largest region and the geometry of `grid`.
template <typename TPixel>
typename Volume<TPixel>::Pointer NewVolumeOn(const ImageBase<3>& grid)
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

/// A copy in a pixel type that can hold the image's values.
template <typename TPixel, typename TImage>
typename Volume<TPixel>::Pointer CopyAs(const TImage& image)
{
  return MapVoxels<TPixel>(image, std::identity{});
}

/// Shares the image's buffer but not its pipeline, so that an inner filter can neither update nor release it.
template <typename TImage>
typename TImage::ConstPointer Detached(const TImage& image)
{
  auto view = TImage::New();
  view->Graft(&image);
  return view;
}

/// Writes `value` into the outermost layer of the buffer. Does not mark the image modified.
template <typename TImage>
void PaintFaces(TImage& image, typename TImage::PixelType value)
{
  const Size<3> size = image.GetBufferedRegion().GetSize();
  const auto onFace = [&](SizeValueType i, int axis) { return i == 0 || i + 1 == size[axis]; };

  auto* voxel = image.GetBufferPointer();
  for (SizeValueType z = 0; z < size[2]; ++z)
    for (SizeValueType y = 0; y < size[1]; ++y)
      for (SizeValueType x = 0; x < size[0]; ++x, ++voxel)
        if (onFace(z, 2) || onFace(y, 1) || onFace(x, 0))
          *voxel = value;
}

} // namespace itk::segmentation
