#include "tools/SeedCorrection.h"

#include "platform/common/Log.h"
#include "platform/pipeline/CorrectorAlgorithm.h"
#include "platform/pipeline/ImageCast.h"
#include "segmentation/Morphology.h"
#include "segmentation/ReservedValues.h"
#include "tools/Lesion.h"
#include "tools/SliceDiameter.h"

#include <iostream>
#include <ranges>

namespace vesk::lesion
{
namespace
{

using itk::segmentation::ByteVolume;
using itk::segmentation::Erode;
using Radius = itk::Size<3>;

constexpr Radius kSmallRadius{1, 1, 0};
constexpr double kObjectRadiusPerSpan = 0.7;

ByteVolume::Pointer MarksOf(const Image& difference, short change)
{
  return volumes::MapVoxels<unsigned char>(*CastToItkImage<volumes::Volume<short>>(&difference),
                                           [=](short value) { return value == change; });
}

std::ptrdiff_t CountMarks(const ByteVolume& marks)
{
  return std::ranges::count(volumes::Voxels(marks), 1);
}

Radius ObjectRadius(const Image& difference)
{
  Radius radius{0, 0, 0};
  if (const std::optional<SliceDiameter> span = DiameterOfSlice(difference, 0))
    for (unsigned axis = 0; axis < 2; ++axis)
      radius[axis] = std::lround(kObjectRadiusPerSpan * std::abs(span->to[axis] - span->from[axis]));
  return radius;
}

/// The large ball is wider than the marks, so as a rule it spares only those at the slice's border.
ByteVolume::Pointer ErodeObjectMarks(const ByteVolume& marks, const Radius& radius)
{
  const ByteVolume::Pointer core = Erode(marks, radius);
  return CountMarks(*core) > 0 ? core : Erode(marks, kSmallRadius);
}

void PrintMarks(const ByteVolume& added, const ByteVolume& removed, const Radius& objectRadius)
{
  VESK_PRINT << "Pixel1: " << volumes::Voxels(added).size() << '\n'
             << "foregroundPixel1: " << CountMarks(added) << '\n'
             << "backgroundPixel1: " << CountMarks(removed);
  for (unsigned axis = 0; axis < 2; ++axis)
    VESK_PRINT << "drin\n"
               << "foregroundradius[" << axis << "]: " << objectRadius[axis] << '\n'
               << "backgroundradius[" << axis << "]: " << kSmallRadius[axis];
}

void PrintSeeds(const ByteVolume& object, const ByteVolume& background)
{
  VESK_PRINT << "Pixel: " << volumes::Voxels(object).size() << '\n'
             << "foregroundpixel: " << CountMarks(object) << '\n'
             << "backgroundPixel: " << CountMarks(background);
}

/// Clears all slices of a mask of unsigned char but the first of those with the most object voxels, and returns that.
unsigned KeepLargestSlice(Image& mask)
{
  const std::size_t area = std::size_t{mask.GetDimension(0)} * mask.GetDimension(1);
  const auto pixelsOf = [&](unsigned slice) { return mask.GetVoxels<unsigned char>().subspan(slice * area, area); };

  const auto slices = std::views::iota(0u, mask.GetDimension(2));
  const unsigned largest =
    *std::ranges::max_element(slices, {}, [&](unsigned slice) { return std::ranges::count(pixelsOf(slice), 1); });
  for (const unsigned slice : slices)
    if (slice != largest)
      std::ranges::fill(pixelsOf(slice), 0);
  return largest;
}

} // namespace

void CorrectSeedsSlice(Image& seedsSlice, const Image& difference)
{
  const ByteVolume::Pointer added = MarksOf(difference, CorrectorAlgorithm::kAdded);
  const ByteVolume::Pointer removed = MarksOf(difference, CorrectorAlgorithm::kRemoved);
  const Radius objectRadius = ObjectRadius(difference);
  PrintMarks(*added, *removed, objectRadius);

  const ByteVolume::Pointer object = ErodeObjectMarks(*added, objectRadius);
  const ByteVolume::Pointer background = Erode(*removed, kSmallRadius);
  seedsSlice.VisitVoxels([&]<class T>(std::span<T> seeds) {
    for (std::size_t pixel = 0; pixel < seeds.size(); ++pixel)
      if (object->GetBufferPointer()[pixel])
        seeds[pixel] = itk::segmentation::kObjectSeed<T>;
      else if (background->GetBufferPointer()[pixel])
        seeds[pixel] = itk::segmentation::kBackgroundSeed<T>;
  });
  seedsSlice.Modified();
  PrintSeeds(*object, *background);
}

Image::Pointer CalculateSeedsForNewCut(const Image& cut, const Image& scan, const BoundingObject& box,
                                       const Image& lesionMask)
{
  const Image::Pointer outline = MaskOnGrid(lesionMask, cut);
  const std::optional<SliceDiameter> span = DiameterOfSlice(*outline, KeepLargestSlice(*outline));
  const Geometry3D& grid = *cut.GetGeometry();
  return CalculateSeeds(cut, scan, box, *outline, /*axis=*/2,
                        span ? grid.VoxelToWorld(span->from) - grid.VoxelToWorld(span->to) : MakeVector(0, 0, 0));
}

} // namespace vesk::lesion
