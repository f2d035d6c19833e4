#include "tools/Lesion.h"

#include "platform/pipeline/ImageCast.h"
#include "segmentation/ReservedValues.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"

#include <itkIndexRange.h>

namespace vesk::lesion
{
namespace
{

using volumes::Volume;

/// The seed calculator erodes by a share of this, in voxels along the image's axes. Along an axis that is finer than a
/// millimetre it gets millimetres instead, so that it erodes less and never more than that share.
itk::Vector<float, 3> ExtentForSeeds(const Vector3D& diameter, const Geometry3D& grid)
{
  Vector3D extent = grid.WorldToIndex(diameter);
  for (unsigned axis = 0; axis < 3; ++axis)
    extent[axis] *= std::min(grid.GetSpacing()[axis], 1.0);
  return extent;
}

template <class TMaskPixel, class T>
Image::Pointer SegmentAs(const Volume<T>& cut, const Image& seeds)
{
  const auto filter = itk::HomogeneousTumorSegmentationFilter<Volume<T>, Volume<TMaskPixel>>::New();
  filter->SetInput(&cut);
  filter->SetSeedImage(CastToItkImage<Volume<T>>(&seeds));
  return ITKImageImport(filter->GetOutput());
}

} // namespace

Image::Pointer MaskOnGrid(const Image& mask, const Image& grid)
{
  const auto result = Image::New();
  result->Initialize(PixelType::Of<unsigned char>(), *grid.GetGeometry());
  const itk::Size<3> size{grid.GetDimension(0), grid.GetDimension(1), grid.GetDimension(2)};

  auto target = result->GetVoxels<unsigned char>().begin();
  mask.VisitVoxels([&](auto voxels) {
    for (const Index3D& voxel : itk::ZeroBasedIndexRange<3>(size))
    {
      const Index3D source = mask.GetGeometry()->WorldToVoxel(grid.GetGeometry()->VoxelToWorld(voxel));
      *target++ = mask.IsIndexInside(source) && voxels[mask.ComputeOffset(source)] > 0;
    }
  });
  return result;
}

Image::Pointer CalculateSeeds(const Image& cut, const Image& outline, const Vector3D& diameter)
{
  Image::Pointer seeds;
  AccessByItk(&cut, [&]<class T>(Volume<T>*) {
    const auto calculator = itk::HomogeneousTumorSegmentationSeedPointsCalculator<Volume<T>, Volume<T>>::New();
    calculator->SetInput(CastToItkImage<Volume<T>>(&outline));
    calculator->SetMaxDistanceVector(ExtentForSeeds(diameter, *cut.GetGeometry()));
    calculator->Update();
    if (std::ranges::count(volumes::Voxels(*calculator->GetOutput()), itk::segmentation::kObjectSeed<T>) > 0)
      seeds = ITKImageImport(calculator->GetOutput(), cut.GetGeometry());
  });
  return seeds;
}

Image::Pointer Segment(const Image& cut, const Image& seeds, MaskType maskType)
{
  Image::Pointer mask;
  AccessByItk(&cut, [&]<class T>(Volume<T>* voxels) {
    mask = maskType == MaskType::OfTheCut ? SegmentAs<T>(*voxels, seeds) : SegmentAs<unsigned char>(*voxels, seeds);
    mask->SetGeometry(cut.GetGeometry());
  });
  return mask;
}

} // namespace vesk::lesion
