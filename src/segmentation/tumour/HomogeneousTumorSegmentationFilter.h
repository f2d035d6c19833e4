#pragma once

#include "segmentation/Volumes.h"
#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Base of the tumour filters that start from seeds. It cannot be updated by itself.
template <typename TInputImage, typename TOutputImage>
class TumorSegmentationFilter : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(TumorSegmentationFilter, WholeImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  /// Marks voxels with `kObjectSeed` and `kBackgroundSeed`. It is no pipeline input: set it again after editing it.
  void SetSeedImage(TInputImage* seeds)
  {
    m_SeedImage = seeds;
    this->Modified();
  }

protected:
  TumorSegmentationFilter() = default;

  typename TInputImage::Pointer m_SeedImage;
};

/// Segments one tumour of roughly uniform intensity in a box around it: a graph cut with the default weights, whose
/// holes are then filled. The output is 1 on the tumour and 0 elsewhere, and never depends on earlier runs.
///
/// Object seeds in the box's two outer layers do not place the sigmoid, so the box should be at least five voxels
/// along each axis. The update fails as that of `GraphCutSegmentationFilter` does.
template <typename TInputImage, typename TOutputImage>
class HomogeneousTumorSegmentationFilter : public TumorSegmentationFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(HomogeneousTumorSegmentationFilter, TumorSegmentationFilter<TInputImage, TOutputImage>);
  VESK_NEW();

protected:
  HomogeneousTumorSegmentationFilter() = default;

  void GenerateData() override;
};

#define VESK_DECLARE(TInput, TOutput)                                                                                  \
  extern template class HomogeneousTumorSegmentationFilter<Image<TInput, 3>, Image<TOutput, 3>>;
VESK_FOR_EACH_SEGMENTATION(VESK_DECLARE)
#undef VESK_DECLARE

} // namespace itk
