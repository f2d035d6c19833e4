#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class CurvatureAnisotropicDiffusionImageFilter;
template <typename TInputImage, typename TOutputImage>
class GradientAnisotropicDiffusionImageFilter;

/// Runs one of ITK's diffusion filters, which need real pixels, on a short image. The result is rounded and saturates.
/// The settings are ITK's, with its defaults, and count in voxels whatever the spacing.
template <template <typename, typename> class TDiffusion>
class ShortDiffusionImageFilter : public SingleInputFilter<Image<short, 3>, Image<short, 3>>
{
public:
  VESK_CLASS(ShortDiffusionImageFilter, SingleInputFilter<Image<short, 3>, Image<short, 3>>);
  VESK_NEW();

  itkSetMacro(NumberOfIterations, unsigned int);
  itkSetMacro(TimeStep, double);
  itkSetMacro(ConductanceParameter, double);

protected:
  ShortDiffusionImageFilter() = default;

  void GenerateData() override;

private:
  unsigned int m_NumberOfIterations = 1;
  double m_TimeStep = 0.0625; ///< the limit of stability
  double m_ConductanceParameter = 1;
};

extern template class ShortDiffusionImageFilter<CurvatureAnisotropicDiffusionImageFilter>;
extern template class ShortDiffusionImageFilter<GradientAnisotropicDiffusionImageFilter>;

} // namespace itk
