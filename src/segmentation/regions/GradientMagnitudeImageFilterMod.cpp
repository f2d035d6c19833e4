#include "segmentation/regions/GradientMagnitudeImageFilterMod.h"

#include "platform/common/Error.h"
#include "segmentation/ReservedValues.h"
#include "segmentation/Volumes.h"

#include <itkImageRegionIteratorWithIndex.h>
#include <itkTotalProgressReporter.h>

#include <cmath>

namespace itk
{
using namespace segmentation;

namespace
{

short GradientMagnitudeAt(const ShortVolume& image, const Index<3>& index, const ShortVolume::SpacingType& spacing)
{
  const short* centre = &image.GetPixel(index);
  if (*centre == kPassThroughMarker)
    return 0;

  const Index<3> first = image.GetBufferedRegion().GetIndex();
  const Index<3> last = image.GetBufferedRegion().GetUpperIndex();
  double squaredLength = 0;
  for (int axis = 0; axis < 3; ++axis)
  {
    const OffsetValueType stride = image.GetOffsetTable()[axis];
    const short before = centre[index[axis] > first[axis] ? -stride : 0];
    const short after = centre[index[axis] < last[axis] ? stride : 0];
    // As ITK's derivative operator, whose coefficients are scaled before they meet the voxels.
    const double coefficient = 0.5 * (1.0 / spacing[axis]);
    const double derivative = coefficient * after - coefficient * before;
    squaredLength += derivative * derivative;
  }
  return static_cast<short>(std::min<double>(std::sqrt(squaredLength), NumericTraits<short>::max()));
}

} // namespace

template <typename TInputImage, typename TOutputImage>
GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>::GradientMagnitudeImageFilterMod()
{
  this->ThreaderUpdateProgressOff();
}

template <typename TInputImage, typename TOutputImage>
void GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>::GenerateInputRequestedRegion()
{
  Superclass::GenerateInputRequestedRegion();
  auto* input = const_cast<TInputImage*>(this->GetInput());
  if (!input)
    return;

  auto region = input->GetRequestedRegion();
  region.PadByRadius(1);
  const bool overlaps = region.Crop(input->GetLargestPossibleRegion());
  input->SetRequestedRegion(region);
  if (overlaps)
    return;

  InvalidRequestedRegionError error(__FILE__, __LINE__);
  error.SetLocation(std::string(this->GetNameOfClass()) + "::GenerateInputRequestedRegion()");
  error.SetDescription("Requested region is (at least partially) outside the largest possible region.");
  error.SetDataObject(input);
  throw error;
}

template <typename TInputImage, typename TOutputImage>
void GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>::BeforeThreadedGenerateData()
{
  const auto& spacing = this->GetInput()->GetSpacing();
  if (m_UseImageSpacing && std::ranges::count(spacing, 0.0) > 0)
    VESK_THROW("Image spacing cannot be zero.");
}

template <typename TInputImage, typename TOutputImage>
void GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>::DynamicThreadedGenerateData(
  const typename TOutputImage::RegionType& region)
{
  const TInputImage& input = *this->GetInput();
  auto spacing = input.GetSpacing();
  if (!m_UseImageSpacing)
    spacing.Fill(1.0);

  TotalProgressReporter progress(this, this->GetOutput()->GetRequestedRegion().GetNumberOfPixels());
  for (ImageRegionIteratorWithIndex<TOutputImage> output(this->GetOutput(), region); !output.IsAtEnd(); ++output)
  {
    output.Set(GradientMagnitudeAt(input, output.GetIndex(), spacing));
    progress.CompletedPixel();
  }
}

template <typename TInputImage, typename TOutputImage>
void GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "UseImageSpacing = " << m_UseImageSpacing << '\n';
}

template class GradientMagnitudeImageFilterMod<ShortVolume, ShortVolume>;

} // namespace itk
