#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Closes dark gaps of one voxel: a grey-value closing with the ball of radius 1.
template <typename TInputImage, typename TOutputImage>
class FillHolesFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(FillHolesFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  /// On by default. Off, the output shares the input's buffer.
  itkSetMacro(FillHoles, bool);
  itkGetConstMacro(FillHoles, bool);

protected:
  FillHolesFilter() = default;

  void GenerateData() override;

private:
  bool m_FillHoles = true;
};

extern template class FillHolesFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
