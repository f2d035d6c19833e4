#pragma once

#include "segmentation/graphcut/ConstrainedGraphCutSegmentationGridGraphFilter.h"

#include <array>

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class CastImageFilter;
template <typename TInputImage, typename TOutputImage>
class GradientAnisotropicDiffusionImageFilter;

/// Segments the dark lesion at the centre of a box, without seeds from the user. The output is 1 on the lesion and 0
/// elsewhere.
///
/// The image is smoothed, and Otsu's method peels off its darkest intensity classes until one holds the centre voxel.
/// A graph cut confined to that class separates its voxels within 4 mm of the centre from the faces of the box. The
/// cut is closed and opened, and its holes are filled.
///
/// When none of the three darkest classes holds the centre, the filter prints "No TUMOR FOUND!" to standard output and
/// gives zeros; that is no error. The filter outlines a lesion but cannot tell whether there is one: with the centre in
/// healthy tissue, it outlines that. The update throws `ExceptionObject` for an image without voxels, and for NaN or
/// infinite voxels.
template <typename TInputImage, typename TOutputImage>
class HypodenseTumorSegmentationFilter : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(HypodenseTumorSegmentationFilter, WholeImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using FloatVolume = segmentation::FloatVolume;
  using DiffusionFilterType = GradientAnisotropicDiffusionImageFilter<FloatVolume, FloatVolume>;
  using GraphCutFilterType = ConstrainedGraphCutSegmentationGridGraphFilter<FloatVolume, TOutputImage>;

  /// For the smoothing's settings, which count in voxels, and for the cost weights. A change to either filter makes
  /// this one run again. The cut's sigma² is that of a clean image: each run widens it by the noise that it measures
  /// between neighbours of the class (`SetNoiseStepVariance`), and the weights keep what the caller set.
  DiffusionFilterType* GetDiffusionFilter() const { return m_DiffusionFilter; }
  GraphCutFilterType* GetGraphCutFilter() const { return m_GraphCutFilter; }

  /// The intensities that the classes are sought in; -20 to 200 by default. Darker voxels are in no class.
  itkSetMacro(LowerIntensity, float);
  itkGetConstMacro(LowerIntensity, float);
  itkSetMacro(UpperIntensity, float);
  itkGetConstMacro(UpperIntensity, float);

  /// How far a class reaches above Otsu's threshold; 10 by default. It ends no further than half way between the mean
  /// grey of the voxels at or below that end that hang together with the centre, less their rim, and that of the
  /// voxels above it, where a lesion's border lies at half its contrast, unless the lesion cut out within that end
  /// leaves out the centre, as one with a paler middle; the centre is sought in the class that the offset bounds.
  itkSetMacro(ThresholdOffset, float);

  /// Of the closing and the opening, in millimetres; 1.5 by default. It is rounded down to whole voxels on each axis.
  itkSetMacro(MorphologyRadius, float);

  /// The faces of the box, in the order -x, +x, -y, +y, -z, +z of its voxel axes, beyond which the lesion of the last
  /// run goes on: those that the centre's class crosses from the seeds with a section of the lesion's grey, and those
  /// whose voxels mostly lie at or below Otsu's threshold and the offset, as where the box lies within a larger lesion.
  /// The output is then a part of the lesion, often far less than the part within the box. A box within a lesion whose
  /// centre holds a darker core that the box contains shows the core in tissue of the lesion's grey, and may name no
  /// face for it. All false when no class was found or the run threw.
  const std::array<bool, 6>& GetFacesReached() const { return m_FacesReached; }

  ModifiedTimeType GetMTime() const override;

protected:
  HypodenseTumorSegmentationFilter();
  ~HypodenseTumorSegmentationFilter() override;

  void GenerateData() override;

private:
  const SmartPointer<CastImageFilter<TInputImage, FloatVolume>> m_CastFilter;
  const SmartPointer<DiffusionFilterType> m_DiffusionFilter;
  const typename GraphCutFilterType::Pointer m_GraphCutFilter;

  float m_LowerIntensity = -20;
  float m_UpperIntensity = 200;
  float m_ThresholdOffset = 10;
  float m_MorphologyRadius = 1.5;
  std::array<bool, 6> m_FacesReached{};
};

#define VESK_DECLARE(T) extern template class HypodenseTumorSegmentationFilter<Image<T, 3>, Image<unsigned char, 3>>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_DECLARE)
#undef VESK_DECLARE
extern template class HypodenseTumorSegmentationFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
