// GCC sees a third axis in the two-dimensional derivative operator of ITK's diffusion, on a path that is never taken.
#pragma GCC diagnostic ignored "-Warray-bounds"

#include "tools/FastMarchingRegion.h"

#include "platform/pipeline/ImageCast.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkCurvatureAnisotropicDiffusionImageFilter.h>
#include <itkFastMarchingImageFilter.h>
#include <itkGradientMagnitudeRecursiveGaussianImageFilter.h>
#include <itkSigmoidImageFilter.h>

namespace vesk
{
namespace
{

using Field = itk::Image<double, 2>;
using Diffusion = itk::CurvatureAnisotropicDiffusionImageFilter<Field, Field>;
using Gradient = itk::GradientMagnitudeRecursiveGaussianImageFilter<Field, Field>;
using Sigmoid = itk::SigmoidImageFilter<Field, Field>;
using Marching = itk::FastMarchingImageFilter<Field, Field>;
using Threshold = itk::BinaryThresholdImageFilter<Field, itk::Image<unsigned char, 2>>;

constexpr unsigned kDiffusionIterations = 5;
constexpr double kDiffusionTimeStep = 0.125;
constexpr double kConductance = 3;
constexpr double kGradientSigmaMM = 0.8;
constexpr double kEarliestArrival = 1;

// Until the caller changes them.
constexpr double kInitialAlpha = -0.5;
constexpr double kInitialBeta = 3;
constexpr double kInitialLatestArrival = 100;

} // namespace

struct FastMarchingRegion::Filters
{
  Diffusion::Pointer diffusion = Diffusion::New();
  Gradient::Pointer gradient = Gradient::New();
  Sigmoid::Pointer sigmoid = Sigmoid::New();
  Marching::Pointer marching = Marching::New();
  Threshold::Pointer threshold = Threshold::New();
};

FastMarchingRegion::FastMarchingRegion() : m_Filters(std::make_unique<Filters>())
{
  const auto& [diffusion, gradient, sigmoid, marching, threshold] = *m_Filters;

  diffusion->SetNumberOfIterations(kDiffusionIterations);
  diffusion->SetTimeStep(kDiffusionTimeStep);
  diffusion->SetConductanceParameter(kConductance);
  diffusion->UseImageSpacingOff(); // in millimetres, this time step is unstable for pixels under 1 mm

  gradient->SetInput(diffusion->GetOutput());
  gradient->SetSigma(kGradientSigmaMM);

  sigmoid->SetInput(gradient->GetOutput());
  sigmoid->SetOutputMinimum(0);
  sigmoid->SetOutputMaximum(1);
  SetSigmoid(kInitialAlpha, kInitialBeta);

  marching->SetInput(sigmoid->GetOutput());
  marching->SetStoppingValue(kStoppingTime);

  threshold->SetInput(marching->GetOutput());
  threshold->SetInsideValue(1);
  threshold->SetOutsideValue(0);
  threshold->SetLowerThreshold(kEarliestArrival);
  SetLatestArrival(kInitialLatestArrival);

  // A stage that ran in place would use up its input, and the stage before would have to run again.
  diffusion->InPlaceOff();
  gradient->InPlaceOff();
  sigmoid->InPlaceOff();
}

FastMarchingRegion::~FastMarchingRegion() = default;

void FastMarchingRegion::SetSeed(const Image& slice, const Index3D& pixel)
{
  m_Filters->diffusion->SetInput(CastToItkImage<Field>(&slice));
  m_SliceGeometry = slice.GetGeometry();

  Marching::NodeType seed;
  seed.SetIndex({{pixel[0], pixel[1]}});
  seed.SetValue(0);
  const auto seeds = Marching::NodeContainer::New();
  seeds->push_back(seed);
  m_Filters->marching->SetTrialPoints(seeds);
}

void FastMarchingRegion::SetSigmoid(double alpha, double beta)
{
  m_Filters->sigmoid->SetAlpha(alpha);
  m_Filters->sigmoid->SetBeta(beta);
}

void FastMarchingRegion::SetLatestArrival(double time)
{
  m_Filters->threshold->SetUpperThreshold(time);
}

Image::Pointer FastMarchingRegion::Compute()
{
  m_Filters->threshold->UpdateLargestPossibleRegion();
  return ITKImageImport(m_Filters->threshold->GetOutput(), m_SliceGeometry);
}

} // namespace vesk
