#pragma once

#include "pipelines/parameters/Pipe.h"
#include "pipelines/pipes/PipeObject.h"
#include "platform/pipeline/ImageTimeSelector.h"

namespace vesk
{

/// Runs a chain of ITK filters on the first time step of an image, and runs it again when one of them has changed.
/// The result gets that step's geometry, unless the chain has changed its size.
///
/// The chain takes and makes 3-D images of the input image type, to which the input is converted. Where that is the
/// input's own, no volume is copied. The adapter therefore tells the filters neither to work in place nor to reuse
/// their buffers. Only a result that is the input itself, passed through, is copied.
///
/// Without an input or a pipe an update does nothing. It throws `itk::ExceptionObject`, and leaves the output as it
/// was, when the image type is not set, when the chain takes or makes another type, and when a filter throws.
class ItkProcessObjectAdapter : public ImageToImageFilter
{
public:
  VESK_CLASS(ItkProcessObjectAdapter, ImageToImageFilter);
  VESK_NEW();

  itkSetObjectMacro(Filter, itk::PipeObject);

  virtual void SetInputImageType(Pipe::InputImageType type);
  virtual Pipe::InputImageType GetInputImageType() const { return m_InputImageType; }

  /// Includes the chain's filters.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  ItkProcessObjectAdapter() = default;

  void VerifyPreconditions() const override {}
  void GenerateData() override;

  /// `input` has one time step.
  void ExecutePipe(Image* input, Image::Pointer output);

private:
  Image::Pointer RunChain(const Image& input);
  template <class TPixel>
  Image::Pointer RunChainAs(const Image& input);
  void UpdatePipe();

  itk::PipeObject::Pointer m_Filter;
  Pipe::InputImageType m_InputImageType = Pipe::InputImageType::None;
  const ImageTimeSelector::Pointer m_TimeSelector = ImageTimeSelector::New();

  /// Kept while the input stays, so that only the changed part of the chain runs and a graph cut keeps its graph.
  itk::DataObject::Pointer m_ChainInput;
  itk::ModifiedTimeType m_ChainInputSourceTime = 0;
};

} // namespace vesk
