#include "segmentation/regions/ThresholdImageFilterMod.h"

#include <itkImageRegionIterator.h>
#include <itkTotalProgressReporter.h>

#include <utility>

namespace itk
{
using namespace segmentation;

template <typename TImage>
ThresholdImageFilterMod<TImage>::ThresholdImageFilterMod()
{
  this->ThreaderUpdateProgressOff();
}

template <typename TImage>
void ThresholdImageFilterMod<TImage>::ThresholdAbove(PixelType threshold)
{
  if (std::exchange(m_Upper, threshold) != threshold)
    this->Modified();
}

template <typename TImage>
auto ThresholdImageFilterMod<TImage>::Map(PixelType value) const -> PixelType
{
  if (value == kPassThroughMarker)
    return value;
  if (value < m_Lower || value > m_Upper)
    return kOutsideMarker;
  return m_OutsideValue == kPassThroughMarker ? value : m_OutsideValue;
}

template <typename TImage>
void ThresholdImageFilterMod<TImage>::DynamicThreadedGenerateData(const typename TImage::RegionType& region)
{
  TotalProgressReporter progress(this, this->GetOutput()->GetRequestedRegion().GetNumberOfPixels());
  ImageRegionConstIterator<TImage> input(this->GetInput(), region);
  for (ImageRegionIterator<TImage> output(this->GetOutput(), region); !output.IsAtEnd(); ++input, ++output)
  {
    output.Set(Map(input.Get()));
    progress.CompletedPixel();
  }
}

template <typename TImage>
void ThresholdImageFilterMod<TImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "OutsideValue: " << m_OutsideValue << '\n';
  os << indent << "Lower: " << m_Lower << '\n';
  os << indent << "Upper: " << m_Upper << '\n';
}

template class ThresholdImageFilterMod<Image<short, 3>>;

} // namespace itk
