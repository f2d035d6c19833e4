#pragma once

#include "segmentation/WholeImageFilter.h"
#include "segmentation/regions/OtsuThresholdImageCalculatorMod.h"
#include "segmentation/regions/ThresholdImageFilterMod.h"

namespace itk
{

/// Replaces the voxels above Otsu's threshold by `kOutsideMarker`, and announces the threshold as an ITK warning.
/// Voxels that hold `kPassThroughMarker` keep it.
template <typename TInputImage, typename TOutputImage>
class OtsuThresholdFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(OtsuThresholdFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using PixelType = typename TInputImage::PixelType;

  /// The value for the voxels *up to* the threshold, those that held `kOutsideMarker` included. The default,
  /// `kPassThroughMarker`, keeps their values.
  itkSetMacro(OutsideValue, PixelType);
  itkGetConstMacro(OutsideValue, PixelType);

protected:
  OtsuThresholdFilter() = default;

  void GenerateData() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  using CalculatorType = OtsuThresholdImageCalculatorMod<TInputImage>;
  using ThresholdFilterType = ThresholdImageFilterMod<TInputImage>;

  const typename CalculatorType::Pointer m_Calculator = CalculatorType::New();
  const typename ThresholdFilterType::Pointer m_ThresholdFilter = ThresholdFilterType::New();
  PixelType m_OutsideValue = segmentation::kPassThroughMarker;
};

extern template class OtsuThresholdFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
