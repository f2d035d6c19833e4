#include "liver/MaskRegistration.h"

#include <itkCenteredTransformInitializer.h>
#include <itkImageRegistrationMethod.h>
#include <itkKappaStatisticImageToImageMetric.h>
#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkVersorRigid3DTransformOptimizer.h>

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;
using Transform = itk::VersorRigid3DTransform<double>;

constexpr double kRotationScale = 1.0;
constexpr double kTranslationScale = 0.0001;
constexpr double kLongestStep = 0.3;
constexpr double kShortestStep = 0.001;
constexpr unsigned int kMostIterations = 200;

void AlignCentroids(const Mask& fixed, const Mask& moving, Transform& transform)
{
  transform.SetIdentity();
  const auto initializer = itk::CenteredTransformInitializer<Transform, Mask, Mask>::New();
  initializer->SetTransform(&transform);
  initializer->SetFixedImage(&fixed);
  initializer->SetMovingImage(&moving);
  initializer->MomentsOn();
  initializer->InitializeTransform();
}

itk::VersorRigid3DTransformOptimizer::Pointer MakeOptimizer()
{
  itk::Optimizer::ScalesType scales(Transform::ParametersDimension);
  std::fill_n(scales.begin(), 3, kRotationScale);
  std::fill_n(scales.begin() + 3, 3, kTranslationScale);

  auto optimizer = itk::VersorRigid3DTransformOptimizer::New();
  optimizer->SetScales(scales);
  optimizer->SetMaximumStepLength(kLongestStep);
  optimizer->SetMinimumStepLength(kShortestStep);
  optimizer->SetNumberOfIterations(kMostIterations);
  optimizer->MinimizeOn();
  return optimizer;
}

} // namespace

void RegisterMasks(const Mask& fixed, const Mask& moving, Transform& transform)
{
  AlignCentroids(fixed, moving, transform);

  const auto metric = itk::KappaStatisticImageToImageMetric<Mask, Mask>::New();
  metric->SetForegroundValue(1);
  metric->ComplementOn();

  const auto registration = itk::ImageRegistrationMethod<Mask, Mask>::New();
  registration->SetMetric(metric);
  registration->SetOptimizer(MakeOptimizer());
  registration->SetInterpolator(itk::NearestNeighborInterpolateImageFunction<Mask>::New());
  registration->SetTransform(&transform);
  registration->SetFixedImage(&fixed);
  registration->SetMovingImage(&moving);
  registration->SetFixedImageRegion(fixed.GetBufferedRegion());
  registration->SetInitialTransformParameters(transform.GetParameters());
  registration->Update();
}

} // namespace vesk
