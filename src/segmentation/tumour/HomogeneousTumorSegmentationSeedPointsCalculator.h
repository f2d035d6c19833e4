#pragma once

#include "platform/common/PixelTypes.h"
#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Base of the filters that make a seed image from a drawn region. It cannot be updated by itself.
template <typename TInputImage, typename TOutputImage>
class TumorSegmentationSeedPointsCalculator : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(TumorSegmentationSeedPointsCalculator, WholeImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using VectorType = Vector<float, 3>;

  /// The drawn region's size in *voxels* along each image axis; signs do not matter. 0 by default.
  itkSetMacro(MaxDistanceVector, VectorType);
  itkGetConstReferenceMacro(MaxDistanceVector, VectorType);

protected:
  TumorSegmentationSeedPointsCalculator() = default;

private:
  VectorType m_MaxDistanceVector{0.0f};
};

/// Makes the seeds for `HomogeneousTumorSegmentationFilter` from a region drawn in one slice, given as the voxels that
/// hold exactly 1. The output lies on the input's grid.
///
/// The object seeds are the region and four copies of it, shifted by (0, k, k) for k = -2 to 2, each eroded by a share
/// of the size vector: 0.2 for the region, 0.3 and 0.4 for the nearer and the farther copies. A component of 0 erodes
/// nothing along its axis, and a copy narrower than its ball leaves no seed. The six faces of the box are background
/// seeds. A run prints the region's own erosion radii to standard output.
///
/// The update throws `ExceptionObject` for a size that is not finite, or larger than the image along its axis.
template <typename TInputImage, typename TOutputImage>
class HomogeneousTumorSegmentationSeedPointsCalculator
  : public TumorSegmentationSeedPointsCalculator<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(HomogeneousTumorSegmentationSeedPointsCalculator,
                   TumorSegmentationSeedPointsCalculator<TInputImage, TOutputImage>);
  VESK_NEW();

protected:
  HomogeneousTumorSegmentationSeedPointsCalculator() = default;

  void GenerateData() override;
};

#define VESK_DECLARE(T)                                                                                                \
  extern template class HomogeneousTumorSegmentationSeedPointsCalculator<Image<T, 3>, Image<T, 3>>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_DECLARE)
#undef VESK_DECLARE

} // namespace itk
