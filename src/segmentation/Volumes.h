#pragma once

#include "platform/common/PixelTypes.h"
#include "platform/common/Volumes.h"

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

using vesk::volumes::MapVoxels;
using vesk::volumes::NewVolumeOn;
using vesk::volumes::Volume;
using vesk::volumes::Voxels;

using ByteVolume = Volume<unsigned char>;
using ShortVolume = Volume<short>;
using FloatVolume = Volume<float>;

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
