#pragma once

#include "platform/common/Object.h"

#include <itkImage.h>

namespace itk
{

/// What the two Otsu calculators share. The threshold is the upper edge of the histogram bin after which a split has
/// the largest between-class variance; of equal splits the lowest wins.
template <typename TImage>
class OtsuThresholdImageCalculatorBase : public Object
{
public:
  using Superclass = Object;
  using PixelType = typename TImage::PixelType;

  itkSetConstObjectMacro(Image, TImage);

  /// 128 by default; 0 is raised to 1.
  itkSetClampMacro(NumberOfHistogramBins, unsigned int, 1, NumericTraits<unsigned int>::max());
  itkGetConstMacro(NumberOfHistogramBins, unsigned int);

  /// Looks at the buffered voxels. Without any, the threshold stays as it was.
  void Compute();

  itkGetConstMacro(Threshold, PixelType);

protected:
  virtual PixelType ThresholdOf(const TImage& image) const = 0;

  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  PixelType m_Threshold = 0;
  unsigned int m_NumberOfHistogramBins = 128;
  typename TImage::ConstPointer m_Image;
};

/// Otsu's threshold of a short image, without the voxels that hold its minimum or a marker. An image of two values
/// gives the higher one, a constant image 32767.
template <typename TImage>
class OtsuThresholdImageCalculatorMod : public OtsuThresholdImageCalculatorBase<TImage>
{
public:
  VESK_CLASS(OtsuThresholdImageCalculatorMod, OtsuThresholdImageCalculatorBase<TImage>);
  VESK_NEW();

  using PixelType = typename TImage::PixelType;

protected:
  OtsuThresholdImageCalculatorMod() = default;

  PixelType ThresholdOf(const TImage& image) const override;
};

/// Otsu's threshold of those voxels of a float image that lie in a window. Where the window and the image's range
/// share at most one value, the threshold is the larger of the lower bound and the image's minimum.
template <typename TImage>
class OtsuThresholdImageCalculatorMod2 : public OtsuThresholdImageCalculatorBase<TImage>
{
public:
  VESK_CLASS(OtsuThresholdImageCalculatorMod2, OtsuThresholdImageCalculatorBase<TImage>);
  VESK_NEW();

  using PixelType = typename TImage::PixelType;

  /// The window's ends, both inclusive.
  itkSetMacro(LowerBound, PixelType);
  itkGetConstMacro(LowerBound, PixelType);
  itkSetMacro(UpperBound, PixelType);
  itkGetConstMacro(UpperBound, PixelType);

protected:
  OtsuThresholdImageCalculatorMod2() = default;

  PixelType ThresholdOf(const TImage& image) const override;

private:
  PixelType m_LowerBound = -100;
  PixelType m_UpperBound = 200;
};

extern template class OtsuThresholdImageCalculatorBase<Image<short, 3>>;
extern template class OtsuThresholdImageCalculatorBase<Image<float, 3>>;
extern template class OtsuThresholdImageCalculatorMod<Image<short, 3>>;
extern template class OtsuThresholdImageCalculatorMod2<Image<float, 3>>;

} // namespace itk
