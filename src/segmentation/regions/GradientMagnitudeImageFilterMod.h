#pragma once

#include "platform/common/Object.h"

#include <itkImageToImageFilter.h>

namespace itk
{

/// The length of the central-difference gradient, truncated and limited to the output type. The image's edge voxels
/// repeat beyond it. A voxel that holds `kPassThroughMarker` gets 0, but enters the differences of its neighbours.
template <typename TInputImage, typename TOutputImage>
class GradientMagnitudeImageFilterMod : public ImageToImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(GradientMagnitudeImageFilterMod, ImageToImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  /// On (the default), the gradient is per millimetre and a zero spacing throws `ExceptionObject`; off, per voxel.
  itkSetMacro(UseImageSpacing, bool);
  itkGetConstMacro(UseImageSpacing, bool);

protected:
  GradientMagnitudeImageFilterMod();

  void GenerateInputRequestedRegion() override;
  void BeforeThreadedGenerateData() override;
  void DynamicThreadedGenerateData(const typename TOutputImage::RegionType& region) override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  bool m_UseImageSpacing = true;
};

extern template class GradientMagnitudeImageFilterMod<Image<short, 3>, Image<short, 3>>;

} // namespace itk
