#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class ConfidenceConnectedImageFilter;

/// Grows a region from seeds in two passes, so that the grey range of the second takes in the small gaps of the first.
///
/// The first pass widens its grey range from the seeds' own mean and deviation. Its region is closed with a unit ball
/// and measured, leaving out the reserved marker values below `kLowestIntensity`, which are no grey values. The second
/// pass grows from the same seeds over the measured mean plus or minus the multiplier times the standard deviation. The
/// output holds the replace value on the second region and 0 elsewhere, and is all 0 when the first region holds
/// nothing to measure.
template <typename TInputImage, typename TOutputImage>
class SpecialConfidenceConnectedImageFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(SpecialConfidenceConnectedImageFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using IndexType = typename TInputImage::IndexType;
  using ConfidenceConnectedFilterType = ConfidenceConnectedImageFilter<TInputImage, TOutputImage>;

  /// The first pass, which also holds the multiplier, the iterations, the initial radius and the replace value. The
  /// update throws `ExceptionObject` when the replace value is not positive. A change to it makes this filter run
  /// again.
  ConfidenceConnectedFilterType* GetConfidenceConnectedFilter() const { return m_ConfidenceConnectedFilter; }

  void AddSeed(const IndexType& seed);
  void ClearSeeds();

  /// Of the closed first region of the last run. The variance is the sample variance, and 0 for a single voxel.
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
