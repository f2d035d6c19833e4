#include "tools/Lesion.h"

#include "platform/common/Log.h"
#include "platform/pipeline/ImageCast.h"
#include "segmentation/ReservedValues.h"
#include "segmentation/graphcut/GraphCutSegmentationFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"
#include "tools/AllVoxels.h"
#include "tools/OutlineCore.h"

#include <itkIndexRange.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace vesk::lesion
{
namespace
{

using volumes::Volume;
using volumes::Voxels;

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

/// Which faces of a cut lie on the faces of the scan that it was cut from, along each image axis.
struct ScanEnds
{
  std::array<bool, 3> low{}, high{};

  ScanEnds() = default;
  ScanEnds(const Image& cut, const Image& scan)
  {
    const Index3D first = scan.GetGeometry()->WorldToVoxel(cut.GetGeometry()->VoxelToWorld(Index3D{{0, 0, 0}}));
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      low[axis] = first[axis] <= 0;
      high[axis] = first[axis] + cut.GetDimension(axis) >= scan.GetDimension(axis);
    }
  }

  bool Any() const { return std::ranges::any_of(low, std::identity()) || std::ranges::any_of(high, std::identity()); }
};

/// The calculator marks all six faces of the cut as background. Where the cut ends because the scan ends, the lesion
/// may reach the last voxel, so that face is left to the graph cut; where it also lies on a face of the box, it stays
/// marked. A cut that the scan ends on all sides keeps its faces, lest no background seed remain.
template <class T>
void UnmarkTheEndsOfTheScan(Volume<T>& seeds, const ScanEnds& ends)
{
  const itk::Size<3> size = seeds.GetBufferedRegion().GetSize();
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
        (ends.low[axis] ? onEndOfScan : onFaceOfBox) = true;
      if (voxel[axis] + 1 == static_cast<itk::IndexValueType>(size[axis]))
        (ends.high[axis] ? onEndOfScan : onFaceOfBox) = true;
    }
    if (onEndOfScan && !onFaceOfBox)
      unmarked.push_back(voxel);
  }
  if (unmarked.size() < background)
    for (const Index3D& voxel : unmarked)
      seeds[voxel] = 0;
}

/// The cut is the block of voxels that holds those whose centres lie in the box. On a scan that is oblique to the box,
/// the block holds more, and the lesion must not grow into them.
template <class T>
void MarkWhatLiesOutside(const BoundingObject& box, const Image& cut, Volume<T>& seeds)
{
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(seeds.GetBufferedRegion()))
    if (!box.IsInside(cut.GetGeometry()->VoxelToWorld(voxel)))
      seeds[voxel] = itk::segmentation::kBackgroundSeed<T>;
}

/// The graph cut takes the layer next to its image's border for background when it learns the grey values, and a
/// lesion may fill that layer where the scan ends: a dark one would then teach it that its own grey is background. So
/// the cut gets two more layers beyond each end of the scan, unmarked and of the darkest background seed's grey, which
/// teaches it nothing new, and the mask is taken from within them.
constexpr itk::SizeValueType kLayersBeyondTheScan = 2;

template <class T>
std::optional<T> DarkestBackgroundSeed(const Volume<T>& cut, const Volume<T>& seeds)
{
  std::optional<T> darkest;
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(seeds.GetBufferedRegion()))
    if (seeds[voxel] == itk::segmentation::kBackgroundSeed<T> && (!darkest || cut[voxel] < *darkest))
      darkest = cut[voxel];
  return darkest;
}

itk::Offset<3> InnerStart(const ScanEnds& ends)
{
  itk::Offset<3> start{{0, 0, 0}};
  for (unsigned axis = 0; axis < 3; ++axis)
    start[axis] = ends.low[axis] ? kLayersBeyondTheScan : 0;
  return start;
}

template <class T>
typename Volume<T>::Pointer Padded(const Volume<T>& volume, const ScanEnds& ends, T value)
{
  const itk::Offset<3> start = InnerStart(ends);
  itk::Size<3> size = volume.GetBufferedRegion().GetSize();
  for (unsigned axis = 0; axis < 3; ++axis)
    size[axis] += start[axis] + (ends.high[axis] ? kLayersBeyondTheScan : 0);

  const auto padded = Volume<T>::New();
  padded->SetRegions(size);
  padded->SetSpacing(volume.GetSpacing());
  padded->SetDirection(volume.GetDirection());
  padded->Allocate();
  padded->FillBuffer(value);
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(volume.GetBufferedRegion()))
    (*padded)[voxel + start] = volume[voxel];
  return padded;
}

template <class T>
typename Volume<T>::Pointer Unpadded(const Volume<T>& padded, const ScanEnds& ends, const itk::Size<3>& size)
{
  const itk::Offset<3> start = InnerStart(ends);
  const auto volume = Volume<T>::New();
  volume->SetRegions(size);
  volume->Allocate();
  for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(volume->GetBufferedRegion()))
    (*volume)[voxel] = padded[voxel + start];
  return volume;
}

/// The filter fills the lesion's holes, and would fill in the background seeds that a correction drew inside it too,
/// as a cut through uniform tissue costs more than one around them.
template <class TMaskPixel, class T>
void KeepOutBackgroundSeeds(Volume<TMaskPixel>& mask, const Volume<T>& seeds)
{
  std::ranges::transform(Voxels(mask), Voxels(seeds), mask.GetBufferPointer(), [](TMaskPixel inside, T seed) {
    return seed == itk::segmentation::kBackgroundSeed<T> ? TMaskPixel{0} : inside;
  });
}

template <class TMaskPixel, class T>
Image::Pointer SegmentAs(const Volume<T>& cut, const Image& seeds, const ScanEnds& ends)
{
  typename Volume<T>::ConstPointer image = &cut;
  typename Volume<T>::Pointer marks = CastToItkImage<Volume<T>>(&seeds);
  const std::optional<T> beyond = DarkestBackgroundSeed(cut, *marks);
  const bool pad = beyond && ends.Any();
  if (pad)
  {
    image = Padded(cut, ends, *beyond);
    marks = Padded(*marks, ends, T{0});
  }

  const auto filter = itk::HomogeneousTumorSegmentationFilter<Volume<T>, Volume<TMaskPixel>>::New();
  filter->SetInput(image);
  filter->SetSeedImage(marks);
  filter->Update();
  const typename Volume<TMaskPixel>::Pointer mask =
    pad ? Unpadded(*filter->GetOutput(), ends, cut.GetBufferedRegion().GetSize())
        : typename Volume<TMaskPixel>::Pointer(filter->GetOutput());
  KeepOutBackgroundSeeds(*mask, *CastToItkImage<Volume<T>>(&seeds));
  return ITKImageImport(mask);
}

std::vector<double> ValuesOf(const Image& image)
{
  std::vector<double> values;
  image.VisitVoxels([&](auto voxels) { values.assign(voxels.begin(), voxels.end()); });
  return values;
}

/// Compared in the seed image's own pixel type, in which a signed byte holds 255 as -1.
std::vector<itk::segmentation::Seed> SeedsOf(const Image& seeds)
{
  using itk::segmentation::Seed;
  std::vector<Seed> marks;
  seeds.VisitVoxels([&]<class T>(std::span<const T> voxels) {
    for (const T value : voxels)
      marks.push_back(value == itk::segmentation::kObjectSeed<T>       ? Seed::Object
                      : value == itk::segmentation::kBackgroundSeed<T> ? Seed::Background
                                                                       : Seed::None);
  });
  return marks;
}

bool OnOuterLayer(const Index3D& voxel, const itk::ImageRegion<3>& region)
{
  for (unsigned axis = 0; axis < 3; ++axis)
    if (voxel[axis] == 0 || voxel[axis] + 1 == static_cast<itk::IndexValueType>(region.GetSize(axis)))
      return true;
  return false;
}

/// The share of the background seeds that a lesion touches on a face of its box, that must hold its grey for it to
/// reach the face. Where it stops short of the face, those that look like it are only noise: under CT noise of 30 HU
/// across a contrast of 80 HU, one in eleven.
constexpr double kLesionLikeShare = 0.25;

/// The face whose plane lies nearest, of a point in the box.
BoxFace NearestFace(const BoundingObject& box, const Point3D& point)
{
  const Vector3D halfExtents = HalfExtents(box);
  const Vector3D fromCentre = point - box.GetGeometry()->GetCenter();
  BoxFace nearest{0, true};
  double smallestDepth = std::numeric_limits<double>::infinity();
  for (unsigned axis = 0; axis < 3; ++axis)
    for (const bool low : {true, false})
      if (const double depth = halfExtents[axis] + (low ? fromCentre[axis] : -fromCentre[axis]); depth < smallestDepth)
      {
        smallestDepth = depth;
        nearest = {axis, low};
      }
  return nearest;
}

} // namespace

std::vector<BoxFace> FacesThatCut(const Image& cut, const Image& seeds, const Image& mask, const BoundingObject& box)
{
  using itk::segmentation::Seed;
  const std::vector<double> grey = ValuesOf(cut), inside = ValuesOf(mask);
  const std::vector<Seed> marks = SeedsOf(seeds);
  std::array<double, 3> sums{}, counts{};
  for (std::size_t i = 0; i < grey.size(); ++i)
  {
    sums[static_cast<std::size_t>(marks[i])] += grey[i];
    ++counts[static_cast<std::size_t>(marks[i])];
  }
  const auto object = static_cast<std::size_t>(Seed::Object), background = static_cast<std::size_t>(Seed::Background);
  if (counts[object] == 0 || counts[background] == 0)
    return {};
  const double objectMean = sums[object] / counts[object], backgroundMean = sums[background] / counts[background];
  const auto looksLikeLesion = [&](double value) {
    return std::abs(value - objectMean) < std::abs(value - backgroundMean);
  };

  std::array<double, 6> lesionLike{}, touched{};
  const auto faceNumber = [](const BoxFace& face) { return 2 * face.axis + (face.front ? 0 : 1); };
  const itk::ImageRegion<3> region({cut.GetDimension(0), cut.GetDimension(1), cut.GetDimension(2)});
  for (const Index3D& voxel : AllVoxels(cut))
  {
    if (inside[cut.ComputeOffset(voxel)] <= 0)
      continue;
    for (unsigned axis = 0; axis < 3; ++axis)
      for (const int step : {-1, 1})
      {
        Index3D neighbour = voxel;
        neighbour[axis] += step;
        if (!region.IsInside(neighbour))
          continue;
        const std::size_t offset = cut.ComputeOffset(neighbour);
        const Point3D centre = cut.GetGeometry()->VoxelToWorld(neighbour);
        if (marks[offset] != Seed::Background || !(OnOuterLayer(neighbour, region) || !box.IsInside(centre)))
          continue;
        const unsigned face = faceNumber(NearestFace(box, centre));
        lesionLike[face] += looksLikeLesion(grey[offset]) ? 1 : 0;
        ++touched[face];
      }
  }
  std::vector<BoxFace> faces;
  for (unsigned axis = 0; axis < 3; ++axis)
    for (const bool front : {true, false})
      if (const unsigned face = faceNumber({axis, front});
          touched[face] > 0 && lesionLike[face] >= kLesionLikeShare * touched[face])
        faces.push_back({axis, front});
  return faces;
}

std::string NameFaces(const std::vector<BoxFace>& faces)
{
  std::string names;
  for (const BoxFace& face : faces)
    names += (names.empty() ? "" : ", ") + std::string(face.front ? "-" : "+") + "xyz"[face.axis];
  return names;
}

void RecordFacesThatCut(DataNode& lesion, const std::vector<BoxFace>& faces)
{
  lesion.SetStringProperty(kCutAtFacesKey, NameFaces(faces));
  if (!faces.empty())
    VESK_WARN << "The lesion reaches its box at the faces " << NameFaces(faces)
              << ", and is cut off there: its measures are those of a part. Move those faces out with the seed "
                 "correction tool.";
}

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

Image::Pointer CalculateSeeds(const Image& cut, const Image& scan, const BoundingObject& box, const Image& outline,
                              unsigned axis, const Vector3D& diameter)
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
    UnmarkTheEndsOfTheScan(result, ScanEnds(cut, scan));
    MarkWhatLiesOutside(box, cut, result);
    seeds = ITKImageImport(&result, cut.GetGeometry());
  });
  return seeds;
}

Image::Pointer Segment(const Image& cut, const Image& seeds, MaskType maskType, const Image* scan)
{
  const ScanEnds ends = scan ? ScanEnds(cut, *scan) : ScanEnds();
  Image::Pointer mask;
  AccessByItk(&cut, [&]<class T>(Volume<T>* voxels) {
    mask = maskType == MaskType::OfTheCut ? SegmentAs<T>(*voxels, seeds, ends)
                                          : SegmentAs<unsigned char>(*voxels, seeds, ends);
    mask->SetGeometry(cut.GetGeometry());
  });
  return mask;
}

} // namespace vesk::lesion
