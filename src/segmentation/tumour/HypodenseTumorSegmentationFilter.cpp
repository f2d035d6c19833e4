#include "segmentation/tumour/HypodenseTumorSegmentationFilter.h"

#include "platform/common/Finite.h"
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

namespace itk
{
using namespace segmentation;

namespace
{

constexpr unsigned int kDiffusionIterations = 5;
constexpr double kDiffusionTimeStep = 0.0625; ///< the limit of stability for a spacing of 1
constexpr double kDiffusionConductance = 0.5;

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

ByteVolume::Pointer DarkestClass(const FloatVolume& image, const ClassSearch& search)
{
  const auto otsu = OtsuThresholdImageCalculatorMod2<FloatVolume>::New();
  otsu->SetImage(&image);
  otsu->SetLowerBound(search.lowerIntensity);
  otsu->SetUpperBound(search.upperIntensity);
  otsu->SetNumberOfHistogramBins(kHistogramBins);
  otsu->Compute();

  const auto threshold = BinaryThresholdImageFilter<FloatVolume, ByteVolume>::New();
  threshold->SetInput(&image);
  threshold->SetLowerThreshold(search.lowerIntensity);
  threshold->SetUpperThreshold(std::trunc(otsu->GetThreshold() + search.thresholdOffset));
  threshold->SetInsideValue(1);
  threshold->Update();
  return threshold->GetOutput();
}

/// Null when none of the darkest classes holds the centre.
ByteVolume::Pointer FindClassOfCentre(const FloatVolume& smoothed, const ClassSearch& search)
{
  const auto remaining = CopyAs<float>(smoothed);
  for (int attempt = 0; attempt < kClassesToTry; ++attempt)
  {
    const auto mask = DarkestClass(*remaining, search);
    if (mask->GetPixel(CentreOf(mask->GetBufferedRegion())) != 0)
      return mask;

    const float belowRange = search.lowerIntensity - 1;
    std::ranges::transform(Voxels(*remaining), Voxels(*mask), remaining->GetBufferPointer(),
                           [&](float value, unsigned char inClass) { return inClass ? belowRange : value; });
  }
  return nullptr;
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

/// A closing and an opening, which share their erosion.
ByteVolume::Pointer Regularise(ByteVolume& cut, double radiusMm)
{
  const Size<3> radius = WholeVoxelsIn(radiusMm, cut);
  FillAllHoles(cut);
  const auto lesion = Dilate(*Erode(*Dilate(cut, radius), radius + radius), radius);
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

  // Without voxels there is no centre to seek a lesion at, and ITK's diffusion reads outside its neighbourhoods.
  if (this->GetInput()->GetLargestPossibleRegion().GetNumberOfPixels() == 0)
    VESK_THROW("The image has no voxels.");

  m_CastFilter->SetInput(this->GetInput());
  m_DiffusionFilter->UpdateLargestPossibleRegion();
  const FloatVolume& smoothed = *m_DiffusionFilter->GetOutput();

  // The smoothing spreads one such voxel over the whole box, which would then pass for one without a tumour.
  if (!vesk::AllFinite(Voxels(smoothed)))
    VESK_THROW("The smoothed image holds values that are not finite.");

  const auto lesionClass = FindClassOfCentre(smoothed, {m_LowerIntensity, m_UpperIntensity, m_ThresholdOffset});
  if (!lesionClass)
  {
    VESK_PRINT << "No TUMOR FOUND!";
    this->GraftOutput(NewVolumeOn<OutputPixel>(smoothed));
    return;
  }

  m_GraphCutFilter->SetConstraintImage(CopyAs<OutputPixel>(*lesionClass));
  m_GraphCutFilter->SetSeedImage(SeedsAroundCentre(*lesionClass));
  m_GraphCutFilter->SetUseBorderBand(true);
  m_GraphCutFilter->SetRebuildGraph(true);
  m_GraphCutFilter->UpdateLargestPossibleRegion();

  const auto lesion = Regularise(*CopyAs<unsigned char>(*m_GraphCutFilter->GetOutput()), m_MorphologyRadius);
  this->GraftOutput(CopyAs<OutputPixel>(*lesion));
}

#define VESK_INSTANTIATE(T) template class HypodenseTumorSegmentationFilter<Volume<T>, ByteVolume>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)
template class HypodenseTumorSegmentationFilter<ShortVolume, ShortVolume>;

} // namespace itk
