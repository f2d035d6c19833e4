#pragma once

#include "platform/common/Error.h"
#include "platform/common/Object.h"

#include <itkImageToImageFilter.h>

namespace itk
{

/// Base of the filters whose result anywhere depends on the input everywhere. Whatever region is asked for, they read
/// their whole input and write their whole output, so in `GenerateData` each buffer spans its largest region.
template <typename TInputImage, typename TOutputImage>
class WholeImageFilter : public ImageToImageFilter<TInputImage, TOutputImage>
{
  static_assert(TInputImage::ImageDimension == 3 && TOutputImage::ImageDimension == 3);

protected:
  void GenerateInputRequestedRegion() override { this->ProcessObject::GenerateInputRequestedRegion(); }

  void EnlargeOutputRequestedRegion(DataObject* output) override
  {
    output->SetRequestedRegionToLargestPossibleRegion();
  }

  /// Runs an inner filter and takes its buffer away from it, so that its next run cannot overwrite this result.
  void GraftResultOf(ImageSource<TOutputImage>& filter)
  {
    filter.UpdateLargestPossibleRegion();
    const typename TOutputImage::Pointer result = filter.GetOutput();
    result->DisconnectPipeline();
    this->GraftOutput(result);
  }
};

/// A whole-image filter that refuses a second input instead of ignoring it.
template <typename TInputImage, typename TOutputImage>
class SingleInputFilter : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  using WholeImageFilter<TInputImage, TOutputImage>::SetInput;

  /// Throws `ExceptionObject` for any index but 0.
  void SetInput(unsigned int index, const TInputImage* image) override
  {
    if (index != 0)
      VESK_THROW("Filter has only one input.");
    this->SetInput(image);
  }
};

} // namespace itk
