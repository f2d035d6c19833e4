#pragma once

#include <itkImage.h>

#include <optional>
#include <span>

/// The steps that find a rough liver mask in a CT that shows the base of the lungs, from landmarks that every patient
/// has: the lungs give the height, the ribs the width, and a box below the right lung the liver's grey values.
///
/// All steps after the first work on the working image, in its indices. Masks hold 1 and 0. Their sizes and limits are
/// lengths and volumes in the world (see `LimitsInVoxels`). Their values are the counts of voxels for which the steps
/// were first tuned, on the working image of a scan of 1.5 × 1.5 × 2 mm, which has voxels of 3 × 3 × 4 mm: on that grid
/// the steps find the same voxels as those counts. The working image has that grid whatever the scan's voxel size, so
/// that a limit of 4 mm is one slice on every scan, and the same anatomy gives the same answer.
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
  double largestAirSpace = 0;       ///< inside the body, in mm³, whether or not it counts as a lung
};

/// The sizes and limits of the steps, in voxels of an image of this spacing, each rounded to the nearest count.
struct VoxelLimits
{
  std::size_t smallestBody;
  std::size_t smallestLung;
  std::size_t smallestLiverCore; ///< after the erosion and the cuts
  itk::Size<3> homogeneityRadius;
  itk::Size<3> erosionRadius;
  itk::Size<3> dilationRadius;
  itk::Size<3> seedDistance;  ///< at least 1
  itk::Size<3> openingRadius; ///< of the opening that drops what the cut leaves of a heart
};
VoxelLimits LimitsInVoxels(const itk::Vector<double, 3>& spacing);

/// The smallest body, lung and liver core in mm³, for messages.
inline constexpr double kSmallestBodyMM3 = 720'000;      // 20,000 voxels of 36 mm³
inline constexpr double kSmallestLungMM3 = 720'000;      // 20,000 voxels
inline constexpr double kSmallestLiverCoreMM3 = 144'000; // 4,000 voxels

/// The result of `SegmentLiver`.
struct RoughLiver
{
  Mask::Pointer mask;     ///< on the working image's grid; all 0 when the core is too small
  double largestCore = 0; ///< mm³, whether or not it was large enough
};

struct GreyRange
{
  int lower;
  int upper;
};

/// The CT in patient axes (see `InPatientAxes`), with voxels of 3 × 3 × 4 mm from its first voxel on, each the nearest
/// of the CT's, and lightly smoothed. Of a scan of 1.5 × 1.5 × 2 mm, that is every second voxel along each axis.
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

/// The largest homogeneous body of those grey values in the region, with the dark tumours that it encloses, and without
/// the parts where heart and spleen lie. It stays a few millimetres inside the true border, and is all 0 when nothing
/// is large enough.
RoughLiver SegmentLiver(const CtImage& image, const Region& region, int narrowingSlice, const GreyRange& range);

} // namespace vesk::presegmentation
