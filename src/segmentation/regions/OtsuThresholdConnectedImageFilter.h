#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class ConnectedThresholdImageFilter;

/// Grows a face-connected region from seeds on one side of Otsu's threshold, and announces the threshold as an ITK
/// warning. The output holds the replace value on the region and 0 elsewhere.
template <typename TInputImage, typename TOutputImage>
class OtsuThresholdConnectedImageFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(OtsuThresholdConnectedImageFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using ConnectedThresholdFilterType = ConnectedThresholdImageFilter<TInputImage, TOutputImage>;

  /// On (the default), the region takes values up to the threshold, but no markers; off, from the threshold up.
  itkSetMacro(SegmentBelowThreshold, bool);
  itkGetConstMacro(SegmentBelowThreshold, bool);
  itkBooleanMacro(SegmentBelowThreshold);

  /// Takes the seeds and the replace value. A change to it makes this filter run again.
  ConnectedThresholdFilterType* GetConnectedThresholdFilter() const { return m_ConnectedThresholdFilter; }

  /// The threshold of the last run.
  itkGetConstReferenceMacro(Threshold, double);

  ModifiedTimeType GetMTime() const override;

protected:
  OtsuThresholdConnectedImageFilter();
  ~OtsuThresholdConnectedImageFilter() override;

  void GenerateData() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  static constexpr unsigned int kNumberOfHistogramBins = 128;

  const SmartPointer<ConnectedThresholdFilterType> m_ConnectedThresholdFilter;
  double m_Threshold = 0;
  bool m_SegmentBelowThreshold = true;
};

extern template class OtsuThresholdConnectedImageFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
