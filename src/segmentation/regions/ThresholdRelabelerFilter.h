#pragma once

#include "segmentation/WholeImageFilter.h"

#include <limits>

namespace itk
{

/// Keeps the largest face-connected region of a grey-value window; of equally large ones, the first in memory order.
/// The output holds the foreground value there and 0 elsewhere.
///
/// All three settings are cut to their low 16 bits, so the marker -32766 may be given as 32770. The update throws
/// `ExceptionObject` when the lower threshold then lies above the upper one.
template <typename TInputImage, typename TOutputImage>
class ThresholdRelabelerFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(ThresholdRelabelerFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  itkSetMacro(ForegroundValue, int);
  itkGetConstMacro(ForegroundValue, int);

  /// The window's ends, both inclusive.
  itkSetMacro(LowerThreshold, int);
  itkGetConstMacro(LowerThreshold, int);
  itkSetMacro(UpperThreshold, int);
  itkGetConstMacro(UpperThreshold, int);

protected:
  ThresholdRelabelerFilter() = default;

  void GenerateData() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  int m_ForegroundValue = 1;
  int m_LowerThreshold = std::numeric_limits<short>::lowest();
  int m_UpperThreshold = std::numeric_limits<short>::max();
};

extern template class ThresholdRelabelerFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
