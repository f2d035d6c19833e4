#include "segmentation/regions/ThresholdRelabelerFilter.h"

#include "segmentation/Components.h"

#include <itkBinaryThresholdImageFilter.h>

namespace itk
{
using namespace segmentation;

template <typename TInputImage, typename TOutputImage>
void ThresholdRelabelerFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto window = BinaryThresholdImageFilter<TInputImage, ByteVolume>::New();
  window->SetInput(Detached(*this->GetInput()));
  window->SetLowerThreshold(static_cast<short>(m_LowerThreshold));
  window->SetUpperThreshold(static_cast<short>(m_UpperThreshold));
  window->Update();

  const auto largest = LargestPiece(*window->GetOutput());
  this->GraftOutput(MapVoxels<short>(*largest, [this](bool inside) { return inside ? m_ForegroundValue : 0; }));
}

template <typename TInputImage, typename TOutputImage>
void ThresholdRelabelerFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << " Lower Threshold: " << m_LowerThreshold << '\n';
  os << indent << " Upper Threshold: " << m_UpperThreshold << '\n';
}

template class ThresholdRelabelerFilter<ShortVolume, ShortVolume>;

} // namespace itk
