#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"

#include "platform/common/Log.h"
#include "segmentation/Morphology.h"
#include "segmentation/ReservedValues.h"

#include <itkImageRegionConstIteratorWithIndex.h>

#include <array>
#include <cmath>
#include <iostream>

namespace itk
{
using namespace segmentation;

namespace
{

/// The erosion radius of a copy as a share of the region's size, by how far the copy is shifted.
constexpr std::array kErosionShare{0.2, 0.3, 0.4};
constexpr int kLargestShift = kErosionShare.size() - 1;

unsigned char LabelOfCopy(int shift)
{
  return static_cast<unsigned char>(std::abs(shift) + 1);
}

/// Where copies overlap, the one from the later voxel in memory order wins.
ByteVolume::Pointer LabelShiftedCopies(const ByteVolume& drawn)
{
  const auto copies = NewVolumeOn<unsigned char>(drawn);
  const ImageRegion<3> region = drawn.GetBufferedRegion();
  for (ImageRegionConstIteratorWithIndex<ByteVolume> voxel(&drawn, region); !voxel.IsAtEnd(); ++voxel)
  {
    if (!voxel.Get())
      continue;
    for (int shift = -kLargestShift; shift <= kLargestShift; ++shift)
      if (const Index<3> target = voxel.GetIndex() + Offset<3>{{0, shift, shift}}; region.IsInside(target))
        copies->SetPixel(target, LabelOfCopy(shift));
  }
  return copies;
}

Size<3> ErosionRadius(const Vector<float, 3>& regionSize, int shift)
{
  Size<3> radius;
  for (int axis = 0; axis < 3; ++axis)
    radius[axis] = static_cast<SizeValueType>(std::abs(regionSize[axis]) * kErosionShare[shift] + 0.5);
  return radius;
}

/// Not 0 on the object seeds.
ByteVolume::Pointer FindObjectSeeds(const ByteVolume& drawn, const Vector<float, 3>& regionSize)
{
  for (int axis = 0; axis < 3; ++axis)
    VESK_PRINT << "radius[" << axis << "]: " << ErosionRadius(regionSize, 0)[axis];

  auto copies = LabelShiftedCopies(drawn);
  for (int shift = 0; shift <= kLargestShift; ++shift)
    copies = Erode(*copies, ErosionRadius(regionSize, shift), LabelOfCopy(shift));
  return copies;
}

} // namespace

template <typename TInputImage, typename TOutputImage>
void HomogeneousTumorSegmentationSeedPointsCalculator<TInputImage, TOutputImage>::GenerateData()
{
  using Pixel = typename TOutputImage::PixelType;

  const Size<3> imageSize = this->GetInput()->GetLargestPossibleRegion().GetSize();
  const Vector<float, 3>& regionSize = this->GetMaxDistanceVector();
  for (int axis = 0; axis < 3; ++axis)
    if (!(std::abs(regionSize[axis]) <= static_cast<double>(imageSize[axis])))
      VESK_THROW("The drawn region cannot measure " << regionSize[axis] << " voxels along axis " << axis
                                                    << " of an image of " << imageSize[axis] << ".");

  const auto drawn = MapVoxels<unsigned char>(*this->GetInput(), [](auto value) { return value == 1; });
  const auto seeds = MapVoxels<Pixel>(*FindObjectSeeds(*drawn, regionSize),
                                      [](unsigned char label) { return label != 0 ? kObjectSeed<Pixel> : 0; });
  PaintFaces(*seeds, kBackgroundSeed<Pixel>);
  this->GraftOutput(seeds);
}

#define VESK_INSTANTIATE(T) template class HomogeneousTumorSegmentationSeedPointsCalculator<Volume<T>, Volume<T>>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)

} // namespace itk
