#include "liver/LiverPresegmentation.h"

#include "liver/Grids.h"
#include "platform/common/FloodFill.h"
#include "segmentation/Components.h"
#include "segmentation/Morphology.h"

#include <itkGradientAnisotropicDiffusionImageFilter.h>
#include <itkImageAlgorithm.h>
#include <itkIndexRange.h>

#include <algorithm>
#include <array>
#include <functional>

namespace vesk::presegmentation
{
namespace
{

using namespace itk::segmentation;
using Index = itk::Index<3>;
using Size = itk::Size<3>;
using Indices = itk::ImageRegionIndexRange<3>;
using Vector3 = std::array<double, 3>;

// Half the resolution of the scans for which the steps were tuned, 1.5 × 1.5 × 2 mm, so that they see the same anatomy
// in the same voxels at any voxel size.
constexpr std::array kWorkingSpacingMM{3.0, 3.0, 4.0};
constexpr unsigned int kDiffusionIterations = 2;
constexpr double kDiffusionTimeStep = 0.0625;
constexpr double kDiffusionConductance = 1.0;

constexpr short kLowestTissueHU = -300;
constexpr short kHighestTissueHU = 2000;
constexpr short kBoneThresholdHU = 300;
constexpr short kSoftTissueThresholdHU = -10;

// Lengths in millimetres; the counts of voxels at 3 × 3 × 4 mm in the comments.
constexpr Vector3 kHomogeneityRadiusMM{12, 12, 4}; // (4, 4, 1)
constexpr Vector3 kErosionRadiusMM{6, 6, 4};       // (2, 2, 1)
constexpr Vector3 kDilationRadiusMM{15, 15, 8};    // (5, 5, 2)
constexpr Vector3 kSeedDistanceMM{9, 9, 12};       // 3 each way
constexpr Vector3 kOpeningRadiusMM{6, 6, 4};       // (2, 2, 1)

constexpr double kTopAreaShare = 0.9;
constexpr double kNarrowingAreaShare = 0.7;
constexpr int kSearchDepthInTapers = 3;

double VoxelVolume(const itk::ImageBase<3>& image)
{
  const auto spacing = image.GetSpacing();
  return spacing[0] * spacing[1] * spacing[2];
}

std::size_t InVoxels(double volumeMM3, const itk::Vector<double, 3>& spacing)
{
  return static_cast<std::size_t>(std::llround(volumeMM3 / (spacing[0] * spacing[1] * spacing[2])));
}

Size InVoxels(const Vector3& lengthsMM, const itk::Vector<double, 3>& spacing, std::size_t least = 0)
{
  Size size;
  for (unsigned int axis = 0; axis < 3; ++axis)
    size[axis] = std::max<std::size_t>(least, std::llround(lengthsMM[axis] / spacing[axis]));
  return size;
}

void FindLungs(Torso& torso, std::size_t smallestLung)
{
  Components air(*MapVoxels<unsigned char>(*torso.body, std::logical_not()));
  air.DropThoseAtTheCorners();
  std::vector<Components::Label> lungs = air.Largest(2, smallestLung);
  if (lungs.size() == 2 && air.SizeOf(lungs[0]) >= 2 * air.SizeOf(lungs[1]))
    lungs.pop_back();
  torso.lungs = air.MaskOf(lungs);
  const std::vector<Components::Label> largest = air.Largest(1);
  torso.largestAirSpace = largest.empty() ? 0 : static_cast<double>(air.SizeOf(largest[0])) * VoxelVolume(*torso.body);
}

std::vector<std::size_t> SliceAreas(const Mask& mask)
{
  const Size size = mask.GetBufferedRegion().GetSize();
  std::vector<std::size_t> areas(size[2]);
  for (std::size_t z = 0; z < size[2]; ++z)
    areas[z] = std::ranges::count(Voxels(mask).subspan(z * size[0] * size[1], size[0] * size[1]), 1);
  return areas;
}

/// A box in the dome of the liver: on the patient's right, toward the front, and near the top of the region.
Region SampleBox(const Region& region)
{
  const Size extent = region.GetSize();
  const Size centre{3 * extent[0] / 10, 3 * extent[1] / 10, 6 * extent[2] / 7};
  const Size size{extent[0] / 8 + 1, extent[1] / 8 + 1, extent[2] / 4 + 1};
  return {region.GetIndex() + centre - Size{size[0] / 2, size[1] / 2, size[2] / 2}, size};
}

std::vector<Index> FindSeeds(const CtImage& image, const Region& region, int narrowingSlice, const GreyRange& range,
                             const Size& distance)
{
  // Unlike in the later cut, the heart's side is told by the image's x index here, not by the region's.
  const auto halfWidth = static_cast<Index::IndexValueType>(region.GetSize(0) / 2);
  std::vector<Index> seeds;
  for (const Index& index : Indices(region))
  {
    const auto offset = index - region.GetIndex();
    bool onLattice = true;
    for (unsigned int axis = 0; axis < 3; ++axis)
      onLattice = onLattice && offset[axis] % static_cast<Index::IndexValueType>(distance[axis]) == 0;
    const bool inHeart = index[0] >= halfWidth && index[2] >= narrowingSlice;
    if (onLattice && !inHeart && range.lower < image.GetPixel(index) && image.GetPixel(index) < range.upper)
      seeds.push_back(index);
  }
  return seeds;
}

/// Flags, along one axis, every voxel that lies within `radius` voxels of a flagged one.
void SpreadAlong(std::vector<unsigned char>& flags, const Size& size, unsigned int axis, std::size_t radius)
{
  const std::size_t stride = axis == 0 ? 1 : axis == 1 ? size[0] : size[0] * size[1];
  const std::size_t length = size[axis];
  if (length == 0)
    return;
  Size starts = size;
  starts[axis] = 1;
  std::vector<unsigned char> line(length);
  for (const Index& start : Indices(Region(starts)))
  {
    const std::size_t first = (start[2] * size[1] + start[1]) * size[0] + start[0];
    for (std::size_t i = 0; i < length; ++i)
      line[i] = flags[first + i * stride];
    // The flagged voxels from i - radius to i + radius.
    std::size_t count = std::count(line.begin(), line.begin() + std::min(radius, length - 1) + 1, 1);
    for (std::size_t i = 0; i < length; ++i)
    {
      flags[first + i * stride] = count > 0;
      if (i + radius + 1 < length)
        count += line[i + radius + 1];
      if (i >= radius)
        count -= line[i - radius];
    }
  }
}

/// For each voxel of the image, whether all voxels of the box around it, as far as it lies in the image, are within
/// the bounds.
std::vector<unsigned char> Homogeneous(const CtImage& image, const Size& radius, short lower, short upper)
{
  std::vector<unsigned char> outside(image.GetBufferedRegion().GetNumberOfPixels());
  std::ranges::transform(Voxels(image), outside.begin(), [&](short value) { return value < lower || value > upper; });
  for (unsigned int axis = 0; axis < 3; ++axis)
    SpreadAlong(outside, image.GetBufferedRegion().GetSize(), axis, radius[axis]);
  std::ranges::transform(outside, outside.begin(), std::logical_not());
  return outside;
}

/// The heart lies left of the middle above the narrowing slice, the spleen behind the diagonal that runs from the back
/// on the right to the front on the left.
void CutOffHeartAndSpleen(Mask& mask, int narrowingSlice)
{
  const Region region = mask.GetBufferedRegion();
  const double width = region.GetSize(0);
  const double depth = region.GetSize(1);
  for (const Index& index : Indices(region))
  {
    const double x = index[0] - region.GetIndex(0);
    const double y = index[1] - region.GetIndex(1);
    const bool inHeart = x > std::floor(width / 2) && index[2] > narrowingSlice;
    const bool inSpleen = x * depth / width > depth - y;
    if (inHeart || inSpleen)
      mask.SetPixel(index, 0);
  }
}

/// 1 where a slice of the mask holds a 0 that its border cannot reach through 0s.
std::vector<unsigned char> HolesInEachSlice(std::vector<unsigned char> mask, const Size& size)
{
  const Size sliceSize{size[0], size[1], 1};
  const std::size_t area = size[0] * size[1];
  for (std::size_t z = 0; z < size[2]; ++z)
  {
    const std::span<unsigned char> slice = std::span(mask).subspan(z * area, area);
    const auto isBackground = [&](std::size_t offset) { return slice[offset] == 0; };
    for (const Index& index : Indices(Region(sliceSize)))
    {
      const Index last = Region(sliceSize).GetUpperIndex();
      const bool onBorder = index[0] == 0 || index[1] == 0 || index[0] == last[0] || index[1] == last[1];
      if (onBorder)
        volumes::FloodFill(slice, sliceSize, index, 2, isBackground);
    }
  }
  std::ranges::transform(mask, mask.begin(), [](unsigned char value) { return value == 0; });
  return mask;
}

/// A tumour darker than the liver leaves a hole in the homogeneous voxels as wide as the tumour and the box together,
/// and may leave too small a core. The voxels of the liver's grey values near the homogeneous ones hold it all round in
/// its slices, unless it lies at the liver's border. This takes in the voxels near such holes whose boxes lie in that
/// liver with its holes filled.
void TakeInDarkTumours(Mask& grown, const CtImage& image, short lower, short upper, const Size& box)
{
  const Size size = grown.GetBufferedRegion().GetSize();
  const std::span<unsigned char> voxels = Voxels(grown);
  std::vector<unsigned char> liver(voxels.begin(), voxels.end());
  for (int times = 0; times < 2; ++times)
    for (unsigned int axis = 0; axis < 3; ++axis)
      SpreadAlong(liver, size, axis, box[axis]);
  const auto part = Crop(image, grown.GetBufferedRegion());
  std::ranges::transform(liver, Voxels(*part), liver.begin(),
                         [&](unsigned char near, short value) { return near && value >= lower && value <= upper; });
  std::vector<unsigned char> holes = HolesInEachSlice(liver, size);
  if (std::ranges::find(holes, 1) == holes.end())
    return;

  std::vector<unsigned char> outside(voxels.size());
  std::ranges::transform(liver, holes, outside.begin(), [](auto inLiver, auto hole) { return !inLiver && !hole; });
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    SpreadAlong(outside, size, axis, box[axis]);
    SpreadAlong(holes, size, axis, box[axis]);
  }
  for (std::size_t i = 0; i < voxels.size(); ++i)
    voxels[i] = voxels[i] || (holes[i] && !outside[i]);
}

/// A heart of nearly the liver's grey value lies on the diaphragm, above the narrowing slice, and what the cut leaves
/// of its core hangs on the liver's as a thin sheet. This drops the pieces of what an opening by `radius` removes that
/// reach above the narrowing slice. The liver's dome there is thick, and keeps its voxels.
void DropThinPartsAboveTheNarrowing(Mask& mask, int narrowingSlice, const Size& radius)
{
  const auto opened = Dilate(*Erode(mask, radius), radius);
  const std::span<unsigned char> voxels = Voxels(mask);
  const std::span<const unsigned char> thick = Voxels(*opened);
  // 1 where only the opening removes, 2 where that reaches above the narrowing slice, and 3 where it stays.
  for (std::size_t i = 0; i < voxels.size(); ++i)
    voxels[i] = voxels[i] == 0 ? 0 : thick[i] ? 3 : 1;
  const Region region = mask.GetBufferedRegion();
  const auto isThin = [&](std::size_t offset) { return voxels[offset] == 1 || voxels[offset] == 2; };
  for (const Index& index : Indices(region))
  {
    if (index[2] > narrowingSlice && mask.GetPixel(index) == 1)
      volumes::FloodFill(voxels, region.GetSize(), Index{} + (index - region.GetIndex()), 2, isThin);
  }
  std::ranges::transform(voxels, voxels.begin(), [](unsigned char value) { return value == 1 || value == 3; });
}

} // namespace

VoxelLimits LimitsInVoxels(const itk::Vector<double, 3>& spacing)
{
  return {.smallestBody = InVoxels(kSmallestBodyMM3, spacing),
          .smallestLung = InVoxels(kSmallestLungMM3, spacing),
          .smallestLiverCore = InVoxels(kSmallestLiverCoreMM3, spacing),
          .homogeneityRadius = InVoxels(kHomogeneityRadiusMM, spacing),
          .erosionRadius = InVoxels(kErosionRadiusMM, spacing),
          .dilationRadius = InVoxels(kDilationRadiusMM, spacing),
          .seedDistance = InVoxels(kSeedDistanceMM, spacing, 1),
          .openingRadius = InVoxels(kOpeningRadiusMM, spacing)};
}

CtImage::Pointer MakeWorkingImage(const CtImage& ct)
{
  using RealImage = itk::Image<float, 3>;
  const auto diffusion = itk::GradientAnisotropicDiffusionImageFilter<RealImage, RealImage>::New();
  diffusion->SetInput(Resample(ct, *WithSpacing(*InPatientAxes(ct), Grid::SpacingType(kWorkingSpacingMM.data()))));
  diffusion->SetNumberOfIterations(kDiffusionIterations);
  diffusion->SetTimeStep(kDiffusionTimeStep);
  diffusion->SetConductanceParameter(kDiffusionConductance);
  // In millimetres, this time step would be unstable at a spacing below 1.
  diffusion->UseImageSpacingOff();
  diffusion->InPlaceOn();
  diffusion->Update();
  return MapVoxels<short>(*diffusion->GetOutput(), std::identity());
}

Torso AnalyzeTorsoAndLungs(const CtImage& image)
{
  const auto isTissue = [](short value) { return value >= kLowestTissueHU && value <= kHighestTissueHU; };
  const VoxelLimits limits = LimitsInVoxels(image.GetSpacing());
  Torso torso;
  torso.body = LargestPiece(*MapVoxels<unsigned char>(image, isTissue), limits.smallestBody);
  FindLungs(torso, limits.smallestLung);
  torso.slices = FindLungSlices(SliceAreas(*torso.lungs));
  return torso;
}

std::optional<LungSlices> FindLungSlices(std::span<const std::size_t> areas)
{
  const double largest = areas.empty() ? 0 : std::ranges::max(areas);
  if (largest == 0)
    return std::nullopt;

  const auto firstBelow = [&](int slice, auto test) {
    while (--slice >= 0)
    {
      if (test(areas[slice] / largest))
        return slice;
    }
    return -1;
  };
  LungSlices slices;
  slices.top = firstBelow(static_cast<int>(areas.size()), [](double share) { return share > kTopAreaShare; });
  slices.narrowing = firstBelow(slices.top, [](double share) { return share < kNarrowingAreaShare; });
  slices.base = firstBelow(slices.narrowing, [](double share) { return share == 0; });
  slices.bottom = std::max(0, slices.narrowing - kSearchDepthInTapers * (slices.narrowing - slices.base));
  return slices;
}

std::optional<Region> AnalyzeRibCage(const CtImage& image, const Mask& body, const LungSlices& slices)
{
  if (slices.narrowing < slices.bottom)
    return std::nullopt;
  Region slab = image.GetBufferedRegion();
  slab.SetIndex(2, slices.bottom);
  slab.SetSize(2, slices.narrowing - slices.bottom + 1);

  Index low = slab.GetUpperIndex();
  Index high = slab.GetIndex();
  for (const Index& index : Indices(slab))
  {
    if (image.GetPixel(index) <= kBoneThresholdHU || body.GetPixel(index) == 0)
      continue;
    for (const int axis : {0, 1})
    {
      low[axis] = std::min(low[axis], index[axis]);
      high[axis] = std::max(high[axis], index[axis]);
    }
  }
  if (high[0] <= low[0] || high[1] <= low[1])
    return std::nullopt;

  Region region;
  region.SetIndex({low[0], low[1], slices.bottom});
  region.SetUpperIndex({high[0] - 1, high[1] - 1, slices.top - 1});
  return region;
}

std::optional<GreyRange> AnalyzeLiverGrayscaleRange(const CtImage& image, const Region& region)
{
  double count = 0, sum = 0, sumOfSquares = 0;
  for (const Index& index : Indices(SampleBox(region)))
  {
    const double value = image.GetPixel(index);
    if (value <= kSoftTissueThresholdHU)
      continue;
    ++count;
    sum += value;
    sumOfSquares += value * value;
  }
  if (count == 0)
    return std::nullopt;

  // Wide enough to take in vessels filled with contrast agent, and ending just above fat.
  const double mean = sum / count;
  const double deviation = std::sqrt(std::max(0.0, sumOfSquares / count - mean * mean));
  return GreyRange{.lower = static_cast<int>(mean / 10.0 - 15.0), .upper = static_cast<int>(mean + 6.0 * deviation)};
}

Mask::Pointer GrowHomogeneous(const CtImage& image, const Region& region, std::span<const Index> seeds, short lower,
                              short upper, const Size& radius)
{
  const std::vector<unsigned char> homogeneous = Homogeneous(*Crop(image, region), radius, lower, upper);
  const auto admits = [&](std::size_t offset) { return homogeneous[offset] != 0; };

  auto mask = Mask::New();
  mask->CopyInformation(&image);
  mask->SetRegions(region);
  mask->Allocate(/*initializePixels=*/true);
  constexpr std::array<itk::Offset<3>, 6> kFaces{{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
  for (const Index& seed : seeds)
  {
    if (!region.IsInside(seed))
      continue;
    mask->SetPixel(seed, 1);
    const Index inRegion = Index{} + (seed - region.GetIndex());
    for (const auto& face : kFaces)
      volumes::FloodFill(Voxels(*mask), region.GetSize(), inRegion + face, 1, admits);
  }
  return mask;
}

RoughLiver SegmentLiver(const CtImage& image, const Region& region, int narrowingSlice, const GreyRange& range)
{
  const VoxelLimits limits = LimitsInVoxels(image.GetSpacing());
  const auto lower = static_cast<short>(range.lower);
  const auto upper = static_cast<short>(std::min<int>(range.upper, std::numeric_limits<short>::max()));
  const std::vector<Index> seeds = FindSeeds(image, region, narrowingSlice, range, limits.seedDistance);
  Mask::Pointer liver = GrowHomogeneous(image, region, seeds, lower, upper, limits.homogeneityRadius);
  TakeInDarkTumours(*liver, image, lower, upper, limits.homogeneityRadius);
  liver = Erode(*liver, limits.erosionRadius);
  CutOffHeartAndSpleen(*liver, narrowingSlice);
  DropThinPartsAboveTheNarrowing(*liver, narrowingSlice, limits.openingRadius);

  const Components pieces(*liver);
  const std::vector<Components::Label> largest = pieces.Largest(1);
  RoughLiver result;
  result.largestCore = largest.empty() ? 0 : static_cast<double>(pieces.SizeOf(largest[0])) * VoxelVolume(image);
  liver = pieces.MaskOf(largest.empty() || pieces.SizeOf(largest[0]) < limits.smallestLiverCore
                          ? std::vector<Components::Label>{}
                          : largest);
  liver = Dilate(*liver, limits.dilationRadius);

  result.mask = NewVolumeOn<unsigned char>(image);
  itk::ImageAlgorithm::Copy(liver.GetPointer(), result.mask.GetPointer(), region, region);
  return result;
}

} // namespace vesk::presegmentation
