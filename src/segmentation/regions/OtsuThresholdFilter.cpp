#include "segmentation/regions/OtsuThresholdFilter.h"

#include "segmentation/Volumes.h"

namespace itk
{
using namespace segmentation;

template <typename TInputImage, typename TOutputImage>
void OtsuThresholdFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto input = Detached(*this->GetInput());
  m_Calculator->SetImage(input);
  m_Calculator->Compute();
  itkWarningMacro(<< "otsu threshold: " << m_Calculator->GetThreshold());

  m_ThresholdFilter->SetInput(input);
  m_ThresholdFilter->ThresholdAbove(m_Calculator->GetThreshold());
  m_ThresholdFilter->SetOutsideValue(m_OutsideValue);
  this->GraftResultOf(*m_ThresholdFilter);
}

template <typename TInputImage, typename TOutputImage>
void OtsuThresholdFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Threshold: " << m_Calculator->GetThreshold() << '\n';
}

template class OtsuThresholdFilter<ShortVolume, ShortVolume>;

} // namespace itk
