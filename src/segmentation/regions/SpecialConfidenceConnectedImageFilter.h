#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class ConfidenceConnectedImageFilter;

/// Region growing whose final window also reflects the small gaps in the region.
///
/// The seeds first grow a region by its own mean and deviation (`ConfidenceConnectedImageFilter`). That region is
/// closed with a unit ball and measured, leaving out the voxels below `kLowestIntensity` that mark what lies outside a
/// region of interest, and the seeds grow once more over the mean plus or minus the multiplier times the standard
/// deviation. The output holds the replace value on the final region and 0 elsewhere; it is all 0 when the first
/// region holds nothing to measure.
template <typename TInputImage, typename TOutputImage>
class SpecialConfidenceConnectedImageFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(SpecialConfidenceConnectedImageFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using IndexType = typename TInputImage::IndexType;
  using ConfidenceConnectedFilterType = ConfidenceConnectedImageFilter<TInputImage, TOutputImage>;

  /// Takes the multiplier, the iterations, the initial radius and the replace value. The update throws
  /// `ExceptionObject` when the replace value is not positive. A change to it makes this filter run again.
  ConfidenceConnectedFilterType* GetConfidenceConnectedFilter() const { return m_ConfidenceConnectedFilter; }

  void AddSeed(const IndexType& seed);
  void ClearSeeds();

  /// Of the closed first region in the last run. The variance is the sample variance, and 0 for a single voxel.
  itkGetConstReferenceMacro(Mean, double);
  itkGetConstReferenceMacro(Variance, double);

  ModifiedTimeType GetMTime() const override;

protected:
  SpecialConfidenceConnectedImageFilter();
  ~SpecialConfidenceConnectedImageFilter() override;

  void GenerateData() override;

private:
  void GrowFinalRegion(const TInputImage& input);

  const SmartPointer<ConfidenceConnectedFilterType> m_ConfidenceConnectedFilter;
  double m_Mean = 0;
  double m_Variance = 0;
};

extern template class SpecialConfidenceConnectedImageFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
