#pragma once

#include "segmentation/graphcut/GraphCutSegmentationGridGraphFilter.h"

namespace itk
{

/// A grid graph cut whose object cannot grow into the zero voxels of a constraint image; it holds such a voxel only
/// when that is an object seed. The edges follow the input's own intensities (see `IntensityEdgeWeight`): the sigmoid
/// and the feature images play no part.
template <typename TInputImage, typename TOutputImage>
class ConstrainedGraphCutSegmentationGridGraphFilter
  : public GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(ConstrainedGraphCutSegmentationGridGraphFilter,
                   GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  /// It is read at the input's indices, and the update throws `ExceptionObject` unless it covers them all. It is no
  /// pipeline input: after editing its voxels, ask for a rebuild.
  void SetConstraintImage(TOutputImage* image)
  {
    this->ChangeWeight(m_ConstraintImage, typename TOutputImage::Pointer(image));
  }
  TOutputImage* GetConstraintImage() const { return m_ConstraintImage; }

  /// The variance of the step between two face neighbours of one tissue that the image's noise makes; 0 by default.
  /// The intensity term compares a step with the spread of such steps: its sigma² is the one the cost weights give,
  /// which holds for a clean image, and twice this variance, so that the term is the likelihood of the step under
  /// the noise (relative to that of no step). The cost weights keep the caller's sigma².
  void SetNoiseStepVariance(float variance)
  {
    if (!segmentation::IsValidCostWeight(variance, /*isSigned=*/false))
      VESK_THROW("The noise step variance cannot be " << variance << ".");
    this->ChangeWeight(m_NoiseStepVariance, variance);
  }
  float GetNoiseStepVariance() const { return m_NoiseStepVariance; }

protected:
  ConstrainedGraphCutSegmentationGridGraphFilter() = default;

  void VerifyImages() const override;
  void ComputeFeatureImages() override {}
  void MapIntensities() override {}
  float ComputeEdgeWeight(const Index<3>& p, const Index<3>& q) const override;

private:
  typename TOutputImage::Pointer m_ConstraintImage;
  float m_NoiseStepVariance = 0;
};

extern template class ConstrainedGraphCutSegmentationGridGraphFilter<Image<float, 3>, Image<short, 3>>;
extern template class ConstrainedGraphCutSegmentationGridGraphFilter<Image<float, 3>, Image<unsigned char, 3>>;

} // namespace itk
