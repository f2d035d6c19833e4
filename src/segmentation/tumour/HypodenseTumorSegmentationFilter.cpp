#include "segmentation/tumour/HypodenseTumorSegmentationFilter.h"

#include "platform/common/Finite.h"
#include "platform/common/FloodFill.h"
#include "platform/common/Log.h"
#include "segmentation/Morphology.h"
#include "segmentation/ReservedValues.h"
#include "segmentation/regions/FillAllHolesFilter.h"
#include "segmentation/regions/OtsuThresholdImageCalculatorMod.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkCastImageFilter.h>
#include <itkGradientAnisotropicDiffusionImageFilter.h>
#include <itkIndexRange.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

namespace itk
{
using namespace segmentation;

namespace
{

constexpr unsigned int kDiffusionIterations = 5;
constexpr double kDiffusionTimeStep = 0.0625; ///< the limit of stability for a spacing of 1
/// Of the image's mean gradient, which in a CT scan is mostly that of its noise: a step of the mean passes on 88 % of
/// its flow, one of three times the mean, a lesion's edge well above the noise, 32 %. At half the mean, a step of the
/// noise passes only 14 %, the noise stays, and its darker specks of the surroundings join the lesion's class.
constexpr double kDiffusionConductance = 2;

constexpr int kClassesToTry = 3;
constexpr unsigned int kHistogramBins = 256;
constexpr double kSeedBoxHalfWidthMM = 4.0;
constexpr float kEdgeSigmaSquared = 4; ///< of the smoothed intensities, which no sigmoid has stretched

struct ClassSearch
{
  float lowerIntensity, upperIntensity, thresholdOffset;
};

Index<3> CentreOf(const ImageRegion<3>& region)
{
  Index<3> centre = region.GetIndex();
  for (int axis = 0; axis < 3; ++axis)
    centre[axis] += static_cast<IndexValueType>(region.GetSize(axis) / 2);
  return centre;
}

Size<3> WholeVoxelsIn(double millimetres, const ImageBase<3>& grid)
{
  Size<3> voxels;
  for (int axis = 0; axis < 3; ++axis)
    voxels[axis] = static_cast<SizeValueType>(std::max(0.0, millimetres / grid.GetSpacing()[axis]));
  return voxels;
}

/// Those voxels of the smoothed image whose grey lies in [lower, upper].
struct IntensityClass
{
  ByteVolume::Pointer mask;
  float lower, upper;
  float offsetThreshold;          ///< Otsu's threshold and the offset, which `upper` may lie below
  ByteVolume::Pointer offsetMask; ///< the voxels in [lower, offsetThreshold]; `mask` where `upper` is no lower
};

/// Calls `visit(offset, next)` for the buffer offsets of each voxel of a grid of `size` and of its next voxel along
/// each axis.
template <typename TVisit>
void ForEachFaceNeighbour(const Size<3>& size, TVisit&& visit)
{
  const std::array<std::size_t, 3> stride{1, size[0], size[0] * size[1]};
  std::size_t offset = 0;
  for (SizeValueType z = 0; z < size[2]; ++z)
    for (SizeValueType y = 0; y < size[1]; ++y)
      for (SizeValueType x = 0; x < size[0]; ++x, ++offset)
      {
        const std::array<SizeValueType, 3> position{x, y, z};
        for (unsigned axis = 0; axis < 3; ++axis)
          if (position[axis] + 1 < size[axis])
            visit(offset, offset + stride[axis]);
      }
}

/// The voxels of `set` whose face neighbours within the grid all belong to it.
std::vector<unsigned char> InteriorOf(const std::vector<unsigned char>& set, const Size<3>& size)
{
  std::vector<unsigned char> interior = set;
  ForEachFaceNeighbour(size, [&](std::size_t offset, std::size_t next) {
    if (set[offset] != set[next])
      interior[offset] = interior[next] = 0;
  });
  return interior;
}

/// Midway between the mean grey of the lesion and that of the voxels in the range above the threshold; the threshold
/// itself where either is empty. The lesion is the voxels at or below the threshold that the centre reaches through
/// such voxels, and its grey that of those whose face neighbours are all of it.
///
/// The darker voxels apart from the lesion are not of its grey: fluid 3 mm beside a lesion of 70 HU contrast, taken
/// into the mean, puts the class's end so far down that the lesion reads a fifth too small on 5 mm slices, and the
/// specks of the surroundings' noise take the end up, so that a lesion of 40 HU contrast grows. Nor is its rim, which
/// holds the lesion only in part, and on thick slices neither are its first and last: with them, a 9 mm lesion of
/// 40 HU in 110 HU on 5 mm slices under 30 HU of noise has a class that ends at 82 HU instead of 75, and a faint one
/// of 70 HU in 110 one that ends at 94 instead of 90 on 2.5 mm slices, 2-13 % and 15-29 % too large.
double HalfwayBetweenClasses(const FloatVolume& image, const ClassSearch& search, double threshold)
{
  const ImageRegion<3> region = image.GetBufferedRegion();
  const float* const voxels = image.GetBufferPointer();
  const auto isDarker = [&](std::size_t offset) {
    return search.lowerIntensity <= voxels[offset] && voxels[offset] <= threshold;
  };
  Index<3> centre = CentreOf(region);
  for (int axis = 0; axis < 3; ++axis)
    centre[axis] -= region.GetIndex(axis);
  std::vector<unsigned char> lesion(region.GetNumberOfPixels(), 0);
  vesk::volumes::FloodFill(lesion, region.GetSize(), centre, 1, isDarker);

  const std::vector<unsigned char> core = InteriorOf(lesion, region.GetSize());
  const bool hasCore = std::ranges::any_of(core, [](unsigned char inCore) { return inCore != 0; });
  double lesionSum = 0, lesionCount = 0, brighterSum = 0, brighterCount = 0;
  for (std::size_t offset = 0; offset < lesion.size(); ++offset)
    if (hasCore ? core[offset] : lesion[offset])
    {
      lesionSum += voxels[offset];
      ++lesionCount;
    }
    else if (threshold < voxels[offset] && voxels[offset] <= search.upperIntensity)
    {
      brighterSum += voxels[offset];
      ++brighterCount;
    }
  if (lesionCount == 0 || brighterCount == 0)
    return threshold;
  return (lesionSum / lesionCount + brighterSum / brighterCount) / 2;
}

/// `HalfwayBetweenClasses` with the lesion bounded by the result itself: the end where the two agree, sought from
/// Otsu's threshold downwards. Where a lesion fills a small share of its box, Otsu's threshold splits the noise of the
/// surroundings rather than the two greys, and the voxels that the centre reaches at or below it take in the darker
/// specks around the lesion: a 6 mm lesion of 70 HU contrast on 0.8 × 0.8 × 5 mm voxels under 30 HU of noise has a
/// threshold of 96-100 HU, from which one step ends the class at 82-88 HU instead of 75, 11-39 % too large.
double HalfContrastEnd(const FloatVolume& image, const ClassSearch& search, double otsuThreshold)
{
  constexpr int kMostRounds = 20;
  constexpr double kSettledHU = 0.1;
  double end = HalfwayBetweenClasses(image, search, otsuThreshold);
  for (int round = 1; round < kMostRounds && end < otsuThreshold; ++round)
  {
    const double next = HalfwayBetweenClasses(image, search, end);
    if (std::abs(next - end) < kSettledHU)
      break;
    end = next;
  }
  return end;
}

/// 1 where the grey lies in [lower, upper], 0 elsewhere.
ByteVolume::Pointer VoxelsBetween(const FloatVolume& image, float lower, float upper)
{
  const auto threshold = BinaryThresholdImageFilter<FloatVolume, ByteVolume>::New();
  threshold->SetInput(&image);
  threshold->SetLowerThreshold(lower);
  threshold->SetUpperThreshold(upper);
  threshold->SetInsideValue(1);
  threshold->Update();
  return threshold->GetOutput();
}

/// The voxels up to Otsu's threshold and the offset, but no further than half way to the brighter class: under noise,
/// Otsu's threshold already lies about half way, and the offset would take in the partial-volume rim and the darker
/// specks of the surroundings, so that a lesion of 70 HU on 1.5 × 1.5 × 3 mm voxels would grow by some 10 % and one
/// of 40 HU under 30 HU of noise by half. On an image of two clean greys, Otsu's threshold lies at the darker one and
/// the offset is what takes in its smoothed edge.
IntensityClass DarkestClass(const FloatVolume& image, const ClassSearch& search)
{
  const auto otsu = OtsuThresholdImageCalculatorMod2<FloatVolume>::New();
  otsu->SetImage(&image);
  otsu->SetLowerBound(search.lowerIntensity);
  otsu->SetUpperBound(search.upperIntensity);
  otsu->SetNumberOfHistogramBins(kHistogramBins);
  otsu->Compute();

  const float offsetThreshold = std::trunc(otsu->GetThreshold() + search.thresholdOffset);
  const auto halfway = static_cast<float>(std::trunc(HalfContrastEnd(image, search, otsu->GetThreshold())));
  const float upper = std::min(offsetThreshold, halfway);
  const auto mask = VoxelsBetween(image, search.lowerIntensity, upper);
  return {mask, search.lowerIntensity, upper, offsetThreshold,
          upper < offsetThreshold ? VoxelsBetween(image, search.lowerIntensity, offsetThreshold) : mask};
}

/// With a null mask when none of the darkest classes holds the centre. A class holds it as Otsu's threshold and the
/// offset bound the class: under noise the centre's voxel may lie above the end at half contrast, and the search
/// would then pass the lesion by for a brighter class, in which a faint lesion is lost.
IntensityClass FindClassOfCentre(const FloatVolume& smoothed, const ClassSearch& search)
{
  const auto remaining = CopyAs<float>(smoothed);
  for (int attempt = 0; attempt < kClassesToTry; ++attempt)
  {
    IntensityClass found = DarkestClass(*remaining, search);
    const auto inClass = [&](float value) { return found.lower <= value && value <= found.offsetThreshold; };
    if (inClass(remaining->GetPixel(CentreOf(remaining->GetBufferedRegion()))))
      return found;

    const float belowRange = search.lowerIntensity - 1;
    std::ranges::transform(Voxels(*remaining), remaining->GetBufferPointer(),
                           [&](float value) { return inClass(value) ? belowRange : value; });
  }
  return {nullptr, 0, 0, 0, nullptr};
}

FloatVolume::Pointer SeedsAroundCentre(const ByteVolume& lesionClass)
{
  ImageRegion<3> box(CentreOf(lesionClass.GetBufferedRegion()), Size<3>::Filled(1));
  box.PadByRadius(WholeVoxelsIn(kSeedBoxHalfWidthMM, lesionClass));
  box.Crop(lesionClass.GetBufferedRegion());

  const auto seeds = NewVolumeOn<float>(lesionClass);
  for (const Index<3>& index : ImageRegionIndexRange<3>(box))
    if (lesionClass.GetPixel(index) != 0)
      seeds->SetPixel(index, kObjectSeed<float>);
  return seeds;
}

/// Midway between the mean of the seeds and the median of the box's faces, which hold mostly the lesion's
/// surroundings even where the lesion crosses them; the voxels outside the class would leave out the darker half of
/// the surroundings' noise.
float HalfContrast(const FloatVolume& smoothed, const FloatVolume& seeds)
{
  const ImageRegion<3> region = smoothed.GetBufferedRegion();
  double seedSum = 0, seedCount = 0;
  std::vector<float> onFaces;
  for (std::size_t offset = 0; offset < region.GetNumberOfPixels(); ++offset)
  {
    const float value = smoothed.GetBufferPointer()[offset];
    if (seeds.GetBufferPointer()[offset] == kObjectSeed<float>)
    {
      seedSum += value;
      ++seedCount;
    }
    const Index<3> voxel = smoothed.ComputeIndex(static_cast<OffsetValueType>(offset));
    for (unsigned axis = 0; axis < 3; ++axis)
      if (voxel[axis] == region.GetIndex(axis) || voxel[axis] == region.GetUpperIndex()[axis])
      {
        onFaces.push_back(value);
        break;
      }
  }
  if (seedCount == 0 || onFaces.empty())
    return -std::numeric_limits<float>::infinity();
  const auto middle = onFaces.begin() + static_cast<std::ptrdiff_t>(onFaces.size() / 2);
  std::ranges::nth_element(onFaces, middle);
  return static_cast<float>((seedSum / seedCount + *middle) / 2);
}

/// How many voxels a section of a face has to reach to each side of a voxel along the face's two axes: one, unless an
/// axis is a thick slice, across which three voxels span 6 mm or more, and a lesion of 7-9 mm is dark in only one or
/// two of them beside its partial-volume edges. Along the other axis the section then reaches the voxels within 2 mm,
/// one or two: five of 0.7-1 mm, three of 1.5 mm.
std::pair<int, int> SectionReach(double asideMM, double acrossMM)
{
  constexpr double kThickSliceMM = 2;
  constexpr double kReachAlongMM = 2;
  const bool thickAside = asideMM >= kThickSliceMM, thickAcross = acrossMM >= kThickSliceMM;
  if (thickAside == thickAcross)
    return {1, 1};
  const int reach = std::clamp(static_cast<int>(kReachAlongMM / (thickAside ? acrossMM : asideMM)), 1, 2);
  return thickAside ? std::pair{0, reach} : std::pair{reach, 0};
}

/// The faces of the box that the class, as far as the seeds reach through it, crosses with the lesion's own grey. Each
/// face-to-face step is an edge of the cut's grid graph, which carries nothing where the class is 0. Under CT noise a
/// class reaches out in threads and specks from a lesion that ends inside the box, and its partial-volume rim may
/// touch a face; a lesion that goes on beyond a face crosses it with a section, in which some three by three voxels of
/// the face (five or three by one across thick slices) are all darker than half the contrast and reached. Under noise
/// of 30 HU across 70 HU, one voxel in eight of the surroundings is that dark, nine together about one place in a
/// hundred million, five in thirty thousand, three in five hundred; and the voxels must also be reached from the seeds.
std::array<bool, 6> FacesReachedFrom(const FloatVolume& smoothed, const FloatVolume& seeds,
                                     const ByteVolume& lesionClass)
{
  const float darkerThan = HalfContrast(smoothed, seeds);
  const ImageRegion<3> region = lesionClass.GetBufferedRegion();
  const auto count = static_cast<std::size_t>(region.GetNumberOfPixels());
  std::vector<char> reached(count, 0);
  std::vector<OffsetValueType> front;
  for (std::size_t offset = 0; offset < count; ++offset)
    if (seeds.GetBufferPointer()[offset] == kObjectSeed<float> && lesionClass.GetBufferPointer()[offset] != 0)
    {
      reached[offset] = 1;
      front.push_back(static_cast<OffsetValueType>(offset));
    }

  const auto isReached = [&](const Index<3>& voxel) {
    return region.IsInside(voxel) && reached[static_cast<std::size_t>(lesionClass.ComputeOffset(voxel))];
  };
  const auto stepped = [](Index<3> voxel, unsigned axis, int step) {
    voxel[axis] += step;
    return voxel;
  };
  while (!front.empty())
  {
    const Index<3> voxel = lesionClass.ComputeIndex(front.back());
    front.pop_back();
    for (unsigned axis = 0; axis < 3; ++axis)
      for (const int step : {-1, 1})
        if (const Index<3> neighbour = stepped(voxel, axis, step);
            region.IsInside(neighbour) && !isReached(neighbour) && lesionClass.GetPixel(neighbour) != 0)
        {
          reached[static_cast<std::size_t>(lesionClass.ComputeOffset(neighbour))] = 1;
          front.push_back(lesionClass.ComputeOffset(neighbour));
        }
  }

  std::array<bool, 6> faces{};
  for (std::size_t offset = 0; offset < count; ++offset)
  {
    if (!reached[offset])
      continue;
    const Index<3> voxel = lesionClass.ComputeIndex(static_cast<OffsetValueType>(offset));
    for (unsigned axis = 0; axis < 3; ++axis)
      for (const int step : {-1, 1})
      {
        if (region.IsInside(stepped(voxel, axis, step)))
          continue;
        const auto isDarkAndReached = [&](const Index<3>& at) {
          return isReached(at) && smoothed.GetPixel(at) < darkerThan;
        };
        const unsigned first = (axis + 1) % 3, second = (axis + 2) % 3;
        const auto [asideReach, acrossReach] =
          SectionReach(smoothed.GetSpacing()[first], smoothed.GetSpacing()[second]);
        bool inSection = true;
        for (int aside = -asideReach; aside <= asideReach; ++aside)
          for (int across = -acrossReach; across <= acrossReach; ++across)
            inSection = inSection && isDarkAndReached(stepped(stepped(voxel, first, aside), second, across));
        faces[2 * axis + (step > 0 ? 1 : 0)] = faces[2 * axis + (step > 0 ? 1 : 0)] || inSection;
      }
  }
  return faces;
}

/// The median of values, which it reorders; NaN for none.
float MedianOf(std::vector<float>& values)
{
  if (values.empty())
    return std::numeric_limits<float>::quiet_NaN();
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

/// The variance of the steps that the noise makes between face neighbours of the class, the edges that the cut
/// weighs: from the median of their sizes, which the fewer steps across the lesion's rim leave where it is. With the
/// sigma² of 4 alone, meant for a clean image, the median step of 6-9 HU inside a lesion under 30 HU of noise had a
/// weight of e^-10 to e^-19, next to nothing as at the lesion's edge, and the cut settled where the class was
/// thinnest: on 5 mm slices, in up to a quarter of the runs through the lesion, a quarter to over half of it lost
/// without a word.
float NoiseStepVariance(const FloatVolume& smoothed, const ByteVolume& lesionClass)
{
  constexpr double kMedianOfHalfNormal = 0.6745; ///< of |x| for x of a standard normal distribution
  const float* const values = smoothed.GetBufferPointer();
  const unsigned char* const inClass = lesionClass.GetBufferPointer();
  std::vector<float> steps;
  ForEachFaceNeighbour(lesionClass.GetBufferedRegion().GetSize(), [&](std::size_t offset, std::size_t next) {
    if (inClass[offset] != 0 && inClass[next] != 0)
      steps.push_back(std::abs(values[offset] - values[next]));
  });
  if (steps.empty())
    return 0;
  const double deviation = MedianOf(steps) / kMedianOfHalfNormal;
  return static_cast<float>(deviation * deviation);
}

/// The faces of the box that show the lesion's grey rather than its surroundings: those where most voxels lie at or
/// below Otsu's threshold and the offset. Where the box lies within a larger lesion, Otsu's threshold splits the
/// lesion's own grey near its middle, the class is only its darker part, and no section of it need cross a face; the
/// offset then takes in most of each face. Where the box holds the lesion, its faces show the surroundings, beyond
/// Otsu's threshold, which lies between the two greys, by half the contrast less the offset.
std::array<bool, 6> FacesLikeTheLesion(const FloatVolume& smoothed, const IntensityClass& lesionClass)
{
  const ImageRegion<3> region = smoothed.GetBufferedRegion();
  std::array<bool, 6> faces{};
  for (unsigned axis = 0; axis < 3; ++axis)
    for (const int side : {0, 1})
    {
      ImageRegion<3> face = region;
      face.SetSize(axis, 1);
      if (side == 1)
        face.SetIndex(axis, region.GetUpperIndex()[axis]);
      std::vector<float> values;
      for (const Index<3>& voxel : ImageRegionIndexRange<3>(face))
        values.push_back(smoothed.GetPixel(voxel));
      const float median = MedianOf(values);
      faces[2 * axis + side] = lesionClass.lower <= median && median <= lesionClass.offsetThreshold;
    }
  return faces;
}

/// A closing and an opening, which share their erosion. That erosion is by the ball twice over: a ball of twice the
/// radius is the smaller shape on a grid (it leaves out the corners that two steps of the ball reach), so that a
/// closing and an opening with it would grow every lesion, a 9 mm ball on 1 mm voxels by some 7 %.
ByteVolume::Pointer Regularise(ByteVolume& cut, double radiusMm)
{
  const Size<3> radius = WholeVoxelsIn(radiusMm, cut);
  FillAllHoles(cut);
  const auto lesion = Dilate(*Erode(*Erode(*Dilate(cut, radius), radius), radius), radius);
  FillAllHoles(*lesion);
  return lesion;
}

} // namespace

template <typename TInputImage, typename TOutputImage>
HypodenseTumorSegmentationFilter<TInputImage, TOutputImage>::HypodenseTumorSegmentationFilter()
  : m_CastFilter(CastImageFilter<TInputImage, FloatVolume>::New()), m_DiffusionFilter(DiffusionFilterType::New()),
    m_GraphCutFilter(GraphCutFilterType::New())
{
  m_DiffusionFilter->SetInput(m_CastFilter->GetOutput());
  m_DiffusionFilter->UseImageSpacingOff();
  m_DiffusionFilter->SetNumberOfIterations(kDiffusionIterations);
  m_DiffusionFilter->SetTimeStep(kDiffusionTimeStep);
  m_DiffusionFilter->SetConductanceParameter(kDiffusionConductance);

  m_GraphCutFilter->SetInput(m_DiffusionFilter->GetOutput());
  m_GraphCutFilter->SetIntensitySigmaSquared(kEdgeSigmaSquared);
  m_GraphCutFilter->SetGradientWeight(0);
  m_GraphCutFilter->SetGradientMaximum(0);
  m_GraphCutFilter->SetGradientExponent(1);
  m_GraphCutFilter->SetZeroCrossingWeight(0);
}

template <typename TInputImage, typename TOutputImage>
HypodenseTumorSegmentationFilter<TInputImage, TOutputImage>::~HypodenseTumorSegmentationFilter() = default;

template <typename TInputImage, typename TOutputImage>
ModifiedTimeType HypodenseTumorSegmentationFilter<TInputImage, TOutputImage>::GetMTime() const
{
  return std::max({Superclass::GetMTime(), m_DiffusionFilter->GetMTime(), m_GraphCutFilter->GetMTime()});
}

template <typename TInputImage, typename TOutputImage>
void HypodenseTumorSegmentationFilter<TInputImage, TOutputImage>::GenerateData()
{
  using OutputPixel = typename TOutputImage::PixelType;
  m_FacesReached = {};

  // Without voxels there is no centre to seek a lesion at, and ITK's diffusion reads outside its neighbourhoods.
  if (this->GetInput()->GetLargestPossibleRegion().GetNumberOfPixels() == 0)
    VESK_THROW("The image has no voxels.");

  m_CastFilter->SetInput(this->GetInput());
  m_DiffusionFilter->UpdateLargestPossibleRegion();
  const FloatVolume& smoothed = *m_DiffusionFilter->GetOutput();

  // The smoothing spreads one such voxel over the whole box, which would then pass for one without a tumour.
  if (!vesk::AllFinite(Voxels(smoothed)))
    VESK_THROW("The smoothed image holds values that are not finite.");

  const IntensityClass found = FindClassOfCentre(smoothed, {m_LowerIntensity, m_UpperIntensity, m_ThresholdOffset});
  if (!found.mask)
  {
    VESK_PRINT << "No TUMOR FOUND!";
    this->GraftOutput(NewVolumeOn<OutputPixel>(smoothed));
    return;
  }

  const auto cutWithin = [&](const ByteVolume& lesionClass) {
    m_GraphCutFilter->SetConstraintImage(CopyAs<OutputPixel>(lesionClass));
    const auto seeds = SeedsAroundCentre(lesionClass);
    m_FacesReached = FacesReachedFrom(smoothed, *seeds, lesionClass);
    const std::array<bool, 6> likeTheLesion = FacesLikeTheLesion(smoothed, found);
    for (std::size_t face = 0; face < m_FacesReached.size(); ++face)
      m_FacesReached[face] = m_FacesReached[face] || likeTheLesion[face];
    m_GraphCutFilter->SetNoiseStepVariance(NoiseStepVariance(smoothed, lesionClass));
    m_GraphCutFilter->SetSeedImage(seeds);
    m_GraphCutFilter->SetUseBorderBand(true);
    m_GraphCutFilter->SetRebuildGraph(true);
    m_GraphCutFilter->UpdateLargestPossibleRegion();
    return Regularise(*CopyAs<unsigned char>(*m_GraphCutFilter->GetOutput()), m_MorphologyRadius);
  };
  auto lesion = cutWithin(*found.mask);
  // Where a paler part of the lesion fills the box of seeds, as the middle of a target-like lesion, the class's end at
  // half contrast lies below that part: the seeds are then none, or specks of noise that the opening removes, and the
  // lesion would come out empty with no face named, as if found. The cut is then made in the class that holds the
  // centre.
  if (lesion->GetPixel(CentreOf(lesion->GetBufferedRegion())) == 0 && found.offsetMask != found.mask)
    lesion = cutWithin(*found.offsetMask);
  this->GraftOutput(CopyAs<OutputPixel>(*lesion));
}

#define VESK_INSTANTIATE(T) template class HypodenseTumorSegmentationFilter<Volume<T>, ByteVolume>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)
template class HypodenseTumorSegmentationFilter<ShortVolume, ShortVolume>;

} // namespace itk
