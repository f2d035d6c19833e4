#include "segmentation/graphcut/ConstrainedGraphCutSegmentationGridGraphFilter.h"

namespace itk
{
using namespace segmentation;

template <typename TInputImage, typename TOutputImage>
void ConstrainedGraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::VerifyImages() const
{
  Superclass::VerifyImages();
  if (this->GetInput()->GetLargestPossibleRegion().GetNumberOfPixels() == 0)
    VESK_THROW("The input has no voxels.");
  if (!m_ConstraintImage)
    VESK_THROW("The constraint image is not set.");
  if (!m_ConstraintImage->GetBufferedRegion().IsInside(this->GetInput()->GetLargestPossibleRegion()))
    VESK_THROW("The constraint image does not cover the input.");
}

template <typename TInputImage, typename TOutputImage>
float ConstrainedGraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::ComputeEdgeWeight(
  const Index<3>& p, const Index<3>& q) const
{
  const TInputImage& input = *this->m_InputImage;
  const Offset<3> start = input.GetBufferedRegion().GetIndex() - Index<3>{};
  if (m_ConstraintImage->GetPixel(p + start) == 0 || m_ConstraintImage->GetPixel(q + start) == 0)
    return 0;
  CostWeights weights = this->GetCostWeights();
  weights.m_IntensitySigmaSquared += 2 * m_NoiseStepVariance;
  return IntensityEdgeWeight(weights, input.GetPixel(p + start), input.GetPixel(q + start));
}

template class ConstrainedGraphCutSegmentationGridGraphFilter<FloatVolume, ShortVolume>;
template class ConstrainedGraphCutSegmentationGridGraphFilter<FloatVolume, ByteVolume>;

} // namespace itk
