#pragma once

#include <itkImage.h>

#include <optional>
#include <span>

/// The steps that find a rough liver mask in a CT that shows the base of the lungs, from landmarks that every patient
/// has: the lungs give the height, the ribs the width, and a box below the right lung the liver's grey values.
///
/// All steps after the first work on the working image, in its indices. Masks hold 1 and 0.
namespace vesk::presegmentation
{

using CtImage = itk::Image<short, 3>; ///< Hounsfield units
using Mask = itk::Image<unsigned char, 3>;
using Region = itk::ImageRegion<3>;

/// Slice numbers at which the lung area changes, from the head down; -1 where there is none.
struct LungSlices
{
  int top = -1;       ///< the first above 0.9 of the largest area
  int narrowing = -1; ///< the next below 0.7 of it
  int base = -1;      ///< the next without lung
  int bottom = 0;     ///< three times as far below the narrowing as the base, and at least 0
};

struct Torso
{
  Mask::Pointer body;
  Mask::Pointer lungs;
  std::optional<LungSlices> slices; ///< empty without lungs
};

struct GreyRange
{
  int lower;
  int upper;
};

/// The CT in patient axes (see `InPatientAxes`), at half its resolution and lightly smoothed.
CtImage::Pointer MakeWorkingImage(const CtImage& ct);

/// The body is the largest piece of tissue; the lungs are the largest air space in it, and the second largest if that
/// is more than half as large.
Torso AnalyzeTorsoAndLungs(const CtImage& image);

/// From the lung area of each slice. Empty when all are 0.
std::optional<LungSlices> FindLungSlices(std::span<const std::size_t> areas);

/// Where the liver must lie: between the bottom and the top slice, within the bone found up to the narrowing slice.
/// Empty when there is no such bone, or the region has no voxels.
std::optional<Region> AnalyzeRibCage(const CtImage& image, const Mask& body, const LungSlices& slices);

/// Empty when the sample box holds no soft tissue.
std::optional<GreyRange> AnalyzeLiverGrayscaleRange(const CtImage& image, const Region& region);

/// The voxels of the region that can be reached from a seed through the faces of homogeneous voxels: those whose box
/// of `radius` voxels each way, as far as it lies in the region, holds only values from `lower` to `upper`. A seed in
/// the region belongs to the mask even where it is not homogeneous. The mask covers the region only.
Mask::Pointer GrowHomogeneous(const CtImage& image, const Region& region, std::span<const itk::Index<3>> seeds,
                              short lower, short upper, const itk::Size<3>& radius);

/// The largest homogeneous body of those grey values in the region, without the parts where heart and spleen lie.
/// It stays a few voxels inside the true border, and is all 0 when nothing is large enough.
Mask::Pointer SegmentLiver(const CtImage& image, const Region& region, int narrowingSlice, const GreyRange& range);

} // namespace vesk::presegmentation
