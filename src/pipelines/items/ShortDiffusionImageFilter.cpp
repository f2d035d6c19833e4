#include "pipelines/items/ShortDiffusionImageFilter.h"

#include "platform/pipeline/PixelConversion.h"
#include "segmentation/Volumes.h"

#include <itkCurvatureAnisotropicDiffusionImageFilter.h>
#include <itkGradientAnisotropicDiffusionImageFilter.h>

namespace itk
{
using namespace segmentation;

template <template <typename, typename> class TDiffusion>
void ShortDiffusionImageFilter<TDiffusion>::GenerateData()
{
  const auto diffusion = TDiffusion<FloatVolume, FloatVolume>::New();
  diffusion->SetInput(CopyAs<float>(*GetInput()));
  diffusion->UseImageSpacingOff();
  diffusion->SetNumberOfIterations(m_NumberOfIterations);
  diffusion->SetTimeStep(m_TimeStep);
  diffusion->SetConductanceParameter(m_ConductanceParameter);
  diffusion->Update();

  const auto toShort = [](float value) { return vesk::Clamped<short>(std::round(value)); };
  GraftOutput(MapVoxels<short>(*diffusion->GetOutput(), toShort));
}

template class ShortDiffusionImageFilter<CurvatureAnisotropicDiffusionImageFilter>;
template class ShortDiffusionImageFilter<GradientAnisotropicDiffusionImageFilter>;

} // namespace itk
