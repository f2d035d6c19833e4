#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class ConfidenceConnectedImageFilter;

/// Grows a region from seeds twice. The first growth takes its grey range from the seeds' neighbourhoods and widens it
/// over its rounds. Its region, closed with a unit ball to take in its small gaps, gives the mean and deviation of the
/// second growth, which keeps the voxels joined to the seeds within the mean plus or minus the multiplier times the
/// deviation. Voxels that hold `kOutsideMarker` or `kPassThroughMarker` carry no intensity and are left out of the
/// mean and deviation. The output is the replace value on the second region and 0 elsewhere, and all 0 when the first
/// region holds no intensity.
template <typename TInputImage, typename TOutputImage>
class SpecialConfidenceConnectedImageFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(SpecialConfidenceConnectedImageFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using IndexType = typename TInputImage::IndexType;
  using ConfidenceConnectedFilterType = ConfidenceConnectedImageFilter<TInputImage, TOutputImage>;

  /// The first growth. Its multiplier and replace value serve the second growth too. The update throws
  /// `ExceptionObject` when the replace value is not positive. Changing this filter makes the whole one run again.
  ConfidenceConnectedFilterType* GetConfidenceConnectedFilter() const { return m_ConfidenceConnectedFilter; }

  void AddSeed(const IndexType& seed);
  void ClearSeeds();

  /// The mean and the sample variance (0 for a single voxel) of the closed first region at the last update.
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
