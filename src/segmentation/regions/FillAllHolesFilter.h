#pragma once

#include "segmentation/Volumes.h"
#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Fills everything that an object encloses. Any value but 0 is object. The output is 0 on the background that one of
/// the volume's eight corners reaches across voxel faces, and 1 everywhere else: also in a pocket that opens only
/// onto a face of the volume, and everywhere when the object covers all corners.
template <typename TInputImage, typename TOutputImage>
class FillAllHolesFilter : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(FillAllHolesFilter, WholeImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

protected:
  FillAllHolesFilter() = default;

  void GenerateData() override;
};

#define VESK_DECLARE(T) extern template class FillAllHolesFilter<Image<T, 3>, Image<T, 3>>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_DECLARE)
#undef VESK_DECLARE

namespace segmentation
{

/// Does the filter's work in place, on a mask of 0 and 1.
void FillAllHoles(ByteVolume& mask);

} // namespace segmentation
} // namespace itk
