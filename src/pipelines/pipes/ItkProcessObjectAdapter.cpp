#include "pipelines/pipes/ItkProcessObjectAdapter.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/pipeline/ImageCast.h"

#include <itkInPlaceImageFilter.h>

#include <iostream>
#include <utility>

namespace vesk
{
namespace
{

/// The chain shares its input with the caller's image and its output with ours, so it must overwrite neither.
template <class TImage>
void ProtectSharedVolumes(const itk::PipeObject& pipe)
{
  for (itk::ProcessObject* filter : pipe.GetProcessObjects())
  {
    filter->ReleaseDataBeforeUpdateFlagOn();
    if (auto* inPlace = dynamic_cast<itk::InPlaceImageFilter<TImage>*>(filter))
      inPlace->InPlaceOff();
  }
}

bool HaveSameSize(const Image& a, const Image& b)
{
  return std::ranges::all_of(std::array{0u, 1u, 2u},
                             [&](unsigned axis) { return a.GetDimension(axis) == b.GetDimension(axis); });
}

} // namespace

void ItkProcessObjectAdapter::SetInputImageType(Pipe::InputImageType type)
{
  if (std::exchange(m_InputImageType, type) != type)
    Modified();
}

itk::ModifiedTimeType ItkProcessObjectAdapter::GetMTime() const
{
  return std::max(Superclass::GetMTime(), m_Filter ? m_Filter->GetMTime() : 0);
}

void ItkProcessObjectAdapter::GenerateData()
{
  if (!GetInput() || !m_Filter)
    return;

  m_TimeSelector->SetInput(GetInput());
  m_TimeSelector->Update();
  ExecutePipe(m_TimeSelector->GetOutput(), GetOutput());

  // Connecting the chain has marked it modified, which is no reason to run again.
  m_OutputInformationMTime.Modified();
}

void ItkProcessObjectAdapter::ExecutePipe(Image* input, Image::Pointer output)
{
  Image::Pointer result = RunChain(*input);
  // A chain that passes its input through would make the result an alias of the caller's image, which an edit of
  // either would then change.
  if (result->GetVolumeData() == input->GetVolumeData())
    result = result->Clone();
  if (HaveSameSize(*result, *input))
    result->SetGeometry(input->GetTimeSlicedGeometry());
  output->Graft(result);
}

Image::Pointer ItkProcessObjectAdapter::RunChain(const Image& input)
{
  switch (m_InputImageType)
  {
    using enum Pipe::InputImageType;
    case Short:
      return RunChainAs<short>(input);
    case UnsignedShort:
      return RunChainAs<unsigned short>(input);
    case Float:
      return RunChainAs<float>(input);
    case Double:
      return RunChainAs<double>(input);
    case Char:
      return RunChainAs<char>(input);
    case UnsignedChar:
      return RunChainAs<unsigned char>(input);
    default:
      VESK_PRINT << "Please add missing data type in veskItkProcessObjectAdapter";
      VESK_THROW("The input image type " << static_cast<int>(m_InputImageType) << " is not supported.");
  }
}

template <class TPixel>
Image::Pointer ItkProcessObjectAdapter::RunChainAs(const Image& input)
{
  using ItkImage = itk::Image<TPixel, 3>;

  const typename ItkImage::Pointer chainOutput = dynamic_cast<ItkImage*>(m_Filter->GetOutput());
  if (!chainOutput)
    VESK_THROW("The pipe does not make a 3-D image of " << PixelType::Of<TPixel>().GetItkTypeAsString() << ".");

  if (!dynamic_cast<ItkImage*>(m_ChainInput.GetPointer()) || m_ChainInputSourceTime != input.GetMTime())
  {
    m_ChainInput = CastToItkImage<ItkImage>(&input);
    m_ChainInputSourceTime = input.GetMTime();
  }
  m_Filter->SetNthInput(0, m_ChainInput);
  ProtectSharedVolumes<ItkImage>(*m_Filter);
  UpdatePipe();

  // Importing the output itself would cut it from its filter, and so from any filter behind that.
  const auto view = ItkImage::New();
  view->Graft(chainOutput);
  return ITKImageImport(view);
}

void ItkProcessObjectAdapter::UpdatePipe()
{
  try
  {
    m_Filter->UpdateLargestPossibleRegion();
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cerr << "vesk::ItkImageToImageFilterAdapter: Exception while executing ITK filter\n" << error << std::endl;
    throw;
  }
}

} // namespace vesk
