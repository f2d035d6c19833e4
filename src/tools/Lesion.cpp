#include "tools/Lesion.h"

#include "platform/common/Log.h"
#include "platform/pipeline/ImageCast.h"
#include "segmentation/ReservedValues.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"
#include "tools/AllVoxels.h"
#include "tools/OutlineCore.h"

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

/// The calculator erodes nothing across the chord that it is given, and copies the outline into two slices either way,
/// however thick they are. An object seed is final, so each one beside the lesion would add to its diameter and volume.
template <class T>
std::vector<Index3D> KeepObjectSeedsIn(const OutlineCore& core, Volume<T>& seeds)
{
  std::vector<Index3D> kept;
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(seeds.GetBufferedRegion()))
  {
    if (seeds[voxel] != itk::segmentation::kObjectSeed<T>)
      continue;
    if (core.Holds(voxel))
      kept.push_back(voxel);
    else
      seeds[voxel] = 0;
  }
  return kept;
}

/// The graph cut learns the lesion's grey values only from seeds within the two outer layers of its box. Without any,
/// it gives the seeds back as the lesion.
bool CanTeachGreyValues(const std::vector<Index3D>& objectSeeds, itk::ImageRegion<3> box)
{
  constexpr int kOuterLayers = 2;

  if (objectSeeds.empty())
    return false;
  if (box.ShrinkByRadius(kOuterLayers) &&
      std::ranges::any_of(objectSeeds, [&](const Index3D& seed) { return box.IsInside(seed); }))
    return true;

  VESK_WARN << "The box must reach two voxels beyond the lesion's core on all sides. Widen the outline or the box, "
               "unless the scan ends there.";
  return false;
}

/// The calculator marks all six faces of the cut as background. Where the cut ends because the scan ends, the lesion
/// may reach the last voxel, so that face is left to the graph cut; where it also lies on a face of the box, it stays
/// marked. A cut that the scan ends on all sides keeps its faces, lest no background seed remain.
template <class T>
void UnmarkTheEndsOfTheScan(Volume<T>& seeds, const Image& cut, const Image& scan)
{
  const Index3D first = scan.GetGeometry()->WorldToVoxel(cut.GetGeometry()->VoxelToWorld(Index3D{{0, 0, 0}}));
  std::array<bool, 3> lowEndsScan{}, highEndsScan{};
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    lowEndsScan[axis] = first[axis] <= 0;
    highEndsScan[axis] = first[axis] + cut.GetDimension(axis) >= scan.GetDimension(axis);
  }

  std::vector<Index3D> unmarked;
  std::size_t background = 0;
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(seeds.GetBufferedRegion()))
  {
    if (seeds[voxel] != itk::segmentation::kBackgroundSeed<T>)
      continue;
    ++background;
    bool onEndOfScan = false, onFaceOfBox = false;
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      if (voxel[axis] == 0)
        (lowEndsScan[axis] ? onEndOfScan : onFaceOfBox) = true;
      if (voxel[axis] + 1 == static_cast<itk::IndexValueType>(cut.GetDimension(axis)))
        (highEndsScan[axis] ? onEndOfScan : onFaceOfBox) = true;
    }
    if (onEndOfScan && !onFaceOfBox)
      unmarked.push_back(voxel);
  }
  if (unmarked.size() < background)
    for (const Index3D& voxel : unmarked)
      seeds[voxel] = 0;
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

  auto target = result->GetVoxels<unsigned char>().begin();
  mask.VisitVoxels([&](auto voxels) {
    for (const Index3D& voxel : AllVoxels(grid))
    {
      const Index3D source = mask.GetGeometry()->WorldToVoxel(grid.GetGeometry()->VoxelToWorld(voxel));
      *target++ = mask.IsIndexInside(source) && voxels[mask.ComputeOffset(source)] > 0;
    }
  });
  return result;
}

Image::Pointer CalculateSeeds(const Image& cut, const Image& scan, const Image& outline, unsigned axis,
                              const Vector3D& diameter)
{
  const OutlineCore core(outline, axis);
  Image::Pointer seeds;
  AccessByItk(&cut, [&]<class T>(Volume<T>*) {
    const auto calculator = itk::HomogeneousTumorSegmentationSeedPointsCalculator<Volume<T>, Volume<T>>::New();
    calculator->SetInput(CastToItkImage<Volume<T>>(&outline));
    calculator->SetMaxDistanceVector(ExtentForSeeds(diameter, *cut.GetGeometry()));
    calculator->Update();

    Volume<T>& result = *calculator->GetOutput();
    if (!CanTeachGreyValues(KeepObjectSeedsIn(core, result), result.GetBufferedRegion()))
      return;
    UnmarkTheEndsOfTheScan(result, cut, scan);
    seeds = ITKImageImport(&result, cut.GetGeometry());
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
