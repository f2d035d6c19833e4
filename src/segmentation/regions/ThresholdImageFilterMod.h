#pragma once

#include "platform/common/Object.h"
#include "segmentation/ReservedValues.h"

#include <itkImageToImageFilter.h>

#include <limits>

namespace itk
{

/// Replaces the voxels outside a window by `kOutsideMarker`. Voxels that hold `kPassThroughMarker` keep it.
template <typename TImage>
class ThresholdImageFilterMod : public ImageToImageFilter<TImage, TImage>
{
public:
  VESK_CLASS(ThresholdImageFilterMod, ImageToImageFilter<TImage, TImage>);
  VESK_NEW();

  using PixelType = typename TImage::PixelType;

  /// Despite its name, the value written *inside* the window. The default, `kPassThroughMarker`, keeps the input's
  /// values there.
  itkSetMacro(OutsideValue, PixelType);
  itkGetConstMacro(OutsideValue, PixelType);

  /// Makes the window all values up to and including `threshold`. At first it holds every value.
  void ThresholdAbove(PixelType threshold);

protected:
  ThresholdImageFilterMod();

  void DynamicThreadedGenerateData(const typename TImage::RegionType& region) override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  PixelType Map(PixelType value) const;

  PixelType m_OutsideValue = segmentation::kPassThroughMarker;
  const PixelType m_Lower = std::numeric_limits<PixelType>::lowest();
  PixelType m_Upper = std::numeric_limits<PixelType>::max();
};

extern template class ThresholdImageFilterMod<Image<short, 3>>;

} // namespace itk
