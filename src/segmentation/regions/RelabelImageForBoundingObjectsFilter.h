#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Restricts an image (input 1) to the voxels where a mask (input 0) holds exactly 1. The two are matched voxel by
/// voxel, and the output has the mask's geometry. The update throws `ExceptionObject` when the image is missing or of
/// another size, and when either input has another pixel type.
template <typename TImage>
class RelabelImageForBoundingObjectsFilter : public WholeImageFilter<TImage, TImage>
{
public:
  VESK_CLASS(RelabelImageForBoundingObjectsFilter, WholeImageFilter<TImage, TImage>);
  VESK_NEW();

  /// On (the default), the output is the image with `kOutsideMarker` outside the object, except where it holds
  /// `kPassThroughMarker`. Off, the output is 1 in the object and 0 outside.
  itkSetMacro(KeepImageValues, bool);
  itkGetConstMacro(KeepImageValues, bool);

protected:
  RelabelImageForBoundingObjectsFilter() = default;

  void VerifyInputInformation() const override;
  void GenerateData() override;

private:
  bool m_KeepImageValues = true;
};

extern template class RelabelImageForBoundingObjectsFilter<Image<short, 3>>;

} // namespace itk
