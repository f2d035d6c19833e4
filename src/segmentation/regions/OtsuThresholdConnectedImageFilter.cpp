#include "segmentation/regions/OtsuThresholdConnectedImageFilter.h"

#include "segmentation/ReservedValues.h"
#include "segmentation/Volumes.h"
#include "segmentation/regions/OtsuThresholdImageCalculatorMod.h"

#include <itkConnectedThresholdImageFilter.h>

namespace itk
{
using namespace segmentation;

template <typename TInputImage, typename TOutputImage>
OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>::OtsuThresholdConnectedImageFilter()
  : m_ConnectedThresholdFilter(ConnectedThresholdFilterType::New())
{}

template <typename TInputImage, typename TOutputImage>
OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>::~OtsuThresholdConnectedImageFilter() = default;

template <typename TInputImage, typename TOutputImage>
ModifiedTimeType OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>::GetMTime() const
{
  return std::max(Superclass::GetMTime(), m_ConnectedThresholdFilter->GetMTime());
}

template <typename TInputImage, typename TOutputImage>
void OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto input = Detached(*this->GetInput());
  const auto calculator = OtsuThresholdImageCalculatorMod<TInputImage>::New();
  calculator->SetImage(input);
  calculator->SetNumberOfHistogramBins(kNumberOfHistogramBins);
  calculator->Compute();
  const short threshold = calculator->GetThreshold();
  m_Threshold = threshold;
  itkWarningMacro(<< "otsu threshold: " << m_Threshold);

  m_ConnectedThresholdFilter->SetInput(input);
  m_ConnectedThresholdFilter->SetLower(m_SegmentBelowThreshold ? kLowestIntensity : threshold);
  m_ConnectedThresholdFilter->SetUpper(m_SegmentBelowThreshold ? threshold : NumericTraits<short>::max());
  this->GraftResultOf(*m_ConnectedThresholdFilter);
}

template <typename TInputImage, typename TOutputImage>
void OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfHistogramBins: " << kNumberOfHistogramBins << '\n';
  os << indent << "Threshold (computed): " << m_Threshold << '\n';
}

template class OtsuThresholdConnectedImageFilter<ShortVolume, ShortVolume>;

} // namespace itk
