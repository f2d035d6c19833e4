#pragma once

#include "platform/common/Object.h"
#include "segmentation/Volumes.h"

#include <limits>

namespace itk
{

/// Finds an image's extremes and its second minimum, the lowest value once a filler value is left out.
/// NaN voxels are ignored.
template <typename TImage>
class MinimumMaximumImageCalculatorMod : public Object
{
public:
  VESK_CLASS(MinimumMaximumImageCalculatorMod, Object);
  VESK_NEW();

  using PixelType = typename TImage::PixelType;
  using IndexType = typename TImage::IndexType;
  using RegionType = typename TImage::RegionType;

  itkSetConstObjectMacro(Image, TImage);

  /// Scans this part of the buffer in place of the image's requested region.
  void SetRegion(const RegionType& region);

  void Compute();

  itkGetConstMacro(Minimum, PixelType);
  itkGetConstMacro(Maximum, PixelType);

  /// The smallest value above the minimum; the type's largest value when there is none.
  itkGetConstMacro(SecondMinimum, PixelType);

  /// Of several voxels with the extreme value, the first in memory order.
  itkGetConstReferenceMacro(IndexOfMinimum, IndexType);
  itkGetConstReferenceMacro(IndexOfMaximum, IndexType);

protected:
  MinimumMaximumImageCalculatorMod() = default;

  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  using Limits = std::numeric_limits<PixelType>;

  PixelType m_Minimum = Limits::max();
  PixelType m_SecondMinimum = Limits::max();
  PixelType m_Maximum = Limits::lowest();
  typename TImage::ConstPointer m_Image = TImage::New();
  IndexType m_IndexOfMinimum{};
  IndexType m_IndexOfMaximum{};
  RegionType m_Region;
  bool m_RegionSetByUser = false;
};

extern template class MinimumMaximumImageCalculatorMod<Image<short, 3>>;
extern template class MinimumMaximumImageCalculatorMod<Image<float, 3>>;

namespace segmentation
{

struct GreyRange
{
  short lowest, highest; ///< both inclusive
};

/// The range of the buffered values without those that fill the surround of a region of interest: the image's minimum
/// and the markers. With a single value in the image `lowest` is 32767.
GreyRange TissueRange(const ShortVolume& image);

} // namespace segmentation
} // namespace itk
