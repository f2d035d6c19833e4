#include "segmentation/Morphology.h"

#include <itkBasicDilateImageFilter.h>
#include <itkBasicErodeImageFilter.h>
#include <itkBinaryBallStructuringElement.h>
#include <itkBinaryDilateImageFilter.h>
#include <itkBinaryErodeImageFilter.h>

namespace itk::segmentation
{
namespace
{

using Ball = BinaryBallStructuringElement<unsigned short, 3>;

template <typename TFilter>
typename TFilter::OutputImageType::Pointer RunWithBall(TFilter& filter, const typename TFilter::InputImageType& image,
                                                       const Size<3>& radius)
{
  Ball ball;
  ball.SetRadius(radius);
  ball.CreateStructuringElement();

  filter.SetInput(Detached(image));
  filter.SetKernel(ball);
  filter.UpdateLargestPossibleRegion();
  return filter.GetOutput();
}

template <typename TFilter>
ByteVolume::Pointer RunOnLabel(const ByteVolume& labels, const Size<3>& radius, unsigned char label)
{
  const auto filter = TFilter::New();
  filter->SetForegroundValue(label);
  filter->SetBackgroundValue(0);
  return RunWithBall(*filter, labels, radius);
}

} // namespace

ByteVolume::Pointer Dilate(const ByteVolume& mask, const Size<3>& radius)
{
  return RunOnLabel<BinaryDilateImageFilter<ByteVolume, ByteVolume, Ball>>(mask, radius, 1);
}

ByteVolume::Pointer Erode(const ByteVolume& labels, const Size<3>& radius, unsigned char label)
{
  return RunOnLabel<BinaryErodeImageFilter<ByteVolume, ByteVolume, Ball>>(labels, radius, label);
}

ShortVolume::Pointer CloseWithUnitBall(const ShortVolume& image)
{
  const auto radius = Size<3>::Filled(1);
  const auto dilated = RunWithBall(*BasicDilateImageFilter<ShortVolume, ShortVolume, Ball>::New(), image, radius);
  return RunWithBall(*BasicErodeImageFilter<ShortVolume, ShortVolume, Ball>::New(), *dilated, radius);
}

} // namespace itk::segmentation
