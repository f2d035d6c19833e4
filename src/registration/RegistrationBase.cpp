#include "registration/RegistrationBase.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <itkAffineTransform.h>
#include <itkCenteredTransformInitializer.h>
#include <itkImageRegistrationMethod.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkMattesMutualInformationImageToImageMetric.h>
#include <itkMinimumMaximumImageCalculator.h>
#include <itkResampleImageFilter.h>

#include <algorithm>
#include <iostream>

namespace
{

using ImageType = RegistrationBase::ImageType;
using AffineTransform = itk::AffineTransform<double, RegistrationBase::Dimension>;

constexpr unsigned int kTranslationParameters = RegistrationBase::Dimension;
constexpr unsigned int kAffineParameters = AffineTransform::ParametersDimension;
constexpr double kAffineTranslationScale = 1e-5;
constexpr int kSamplingSeed = 1;
constexpr itk::SizeValueType kBorderVoxels = 2;

ImageType::RegionType WithoutBorder(ImageType::SizeType size)
{
  for (itk::SizeValueType& extent : size)
    extent -= std::min(extent, 2 * kBorderVoxels);
  return {ImageType::IndexType::Filled(kBorderVoxels), size};
}

} // namespace

RegistrationBase::RegistrationBase()
  : m_Parameters(std::make_shared<Parameters>()), m_Observer(RegistrationObserver::New())
{}

RegistrationBase::RegistrationBase(const RegistrationBase&) = default;
RegistrationBase& RegistrationBase::operator=(const RegistrationBase&) = default;
RegistrationBase::~RegistrationBase() = default;

void RegistrationBase::setMetric(MetricType* metric)
{
  m_Metric = metric;
}

void RegistrationBase::setInterpolator(InterpolatorType* interpolator)
{
  m_Interpolator = interpolator;
}

bool RegistrationBase::registerImages()
{
  requireImages();
  initialize();
  const bool completed = computeRegistration();
  resampleMovingImage();
  return completed;
}

void RegistrationBase::requireImages() const
{
  if (!m_FixedImage || !m_MovingImage)
    VESK_THROW_FROM("RegistrationBase", "The fixed and the moving image must be set");
}

void RegistrationBase::initialize()
{
  if (!m_Transform)
    m_Transform = AffineTransform::New();
  if (!m_Metric)
    createMetric();
  if (!m_Optimizer)
  {
    OptimizerType::ScalesType scales(m_Transform->GetNumberOfParameters());
    scales.Fill(1.0);
    if (scales.size() == kAffineParameters)
      std::fill(scales.end() - kTranslationParameters, scales.end(), kAffineTranslationScale);
    createOptimizer(scales);
  }
}

void RegistrationBase::createMetric()
{
  const itk::SizeValueType voxels = m_FixedImage->GetBufferedRegion().GetNumberOfPixels();
  auto metric = itk::MattesMutualInformationImageToImageMetric<ImageType, ImageType>::New();
  metric->SetNumberOfSpatialSamples(voxels * m_Parameters->samplePercentage / 100);
  metric->SetNumberOfHistogramBins(m_Parameters->numberOfHistogramBins);
  metric->ReinitializeSeed(kSamplingSeed);
  m_Metric = metric;
}

void RegistrationBase::createOptimizer(const OptimizerType::ScalesType& scales)
{
  m_Optimizer = OptimizerType::New();
  m_Optimizer->SetScales(scales);
  m_Optimizer->SetMinimumStepLength(m_Parameters->minimumStepLength);
  m_Optimizer->SetMaximumStepLength(m_Parameters->maximumStepLength);
  m_Optimizer->SetNumberOfIterations(m_Parameters->numberOfIterations);
  m_Optimizer->MinimizeOn();
}

bool RegistrationBase::computeRegistration()
{
  m_Interpolator = itk::LinearInterpolateImageFunction<ImageType, double>::New();
  // Once more on each run, so that a second run prints each iteration line twice, as in the logs of earlier versions.
  m_Optimizer->AddObserver(itk::IterationEvent(), m_Observer);

  auto method = itk::ImageRegistrationMethod<ImageType, ImageType>::New();
  m_Registration = method;
  method->SetMetric(m_Metric);
  method->SetOptimizer(m_Optimizer);
  method->SetTransform(m_Transform);
  method->SetInterpolator(m_Interpolator);
  method->SetFixedImage(m_FixedImage);
  method->SetMovingImage(m_MovingImage);
  method->SetInitialTransformParameters(initialTransformParameters());

  initializeMetric();
  try
  {
    method->Update();
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_PRINT << "Caught an exception!\nRegistration aborted!!!!\n" << error;
    return false;
  }
  VESK_PRINT << "Result = \nFinal Parameters: " << method->GetLastTransformParameters();
  printOptimizerState();
  return hasConverged();
}

RegistrationBase::TransformType::ParametersType RegistrationBase::initialTransformParameters() const
{
  TransformType::ParametersType parameters(m_Transform->GetNumberOfParameters());
  parameters.Fill(0.0);
  if (parameters.size() == kAffineParameters)
    parameters = AffineTransform::New()->GetParameters();
  if (parameters.size() == kAffineParameters || parameters.size() == kTranslationParameters)
    parameters.update(GetInitialTranslationParameters(GeometricCentres), parameters.size() - kTranslationParameters);
  return parameters;
}

void RegistrationBase::initializeMetric()
{
  VESK_PRINT << "initializing metric...";
  m_Metric->SetFixedImageRegion(WithoutBorder(m_MovingImage->GetLargestPossibleRegion().GetSize()));
  m_Metric->SetTransform(m_Transform);
  m_Metric->SetInterpolator(m_Interpolator);
  m_Metric->SetMovingImage(m_MovingImage);
  m_Metric->SetFixedImage(m_FixedImage);
  try
  {
    m_Metric->Initialize();
  }
  catch (const itk::ExceptionObject& error)
  {
    // The method initialises the metric again, over the whole fixed image, and may still succeed.
    std::cerr << error << std::endl;
  }
}

bool RegistrationBase::hasConverged() const
{
  if (m_Optimizer->GetStopCondition() != itk::RegularStepGradientDescentOptimizer::MaximumNumberOfIterations)
    return true;
  VESK_PRINT << "Registration stopped after " << m_Optimizer->GetCurrentIteration()
             << " iterations, before it converged";
  return false;
}

void RegistrationBase::printOptimizerState() const
{
  VESK_PRINT << " Iterations    = " << m_Optimizer->GetCurrentIteration() << '\n'
             << " Metric value  = " << m_Optimizer->GetValue();
}

itk::Array<double> RegistrationBase::GetInitialTranslationParameters(int mode) const
{
  auto transform = AffineTransform::New();
  auto initializer = itk::CenteredTransformInitializer<AffineTransform, ImageType, ImageType>::New();
  initializer->SetTransform(transform);
  initializer->SetFixedImage(m_FixedImage);
  initializer->SetMovingImage(m_MovingImage);
  if (mode == CentresOfMass)
    initializer->MomentsOn();
  else
    initializer->GeometryOn();
  try
  {
    initializer->InitializeTransform();
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cerr << error << std::endl;
  }
  return itk::Array<double>(transform->GetTranslation().GetVnlVector());
}

void RegistrationBase::resampleMovingImage()
{
  m_RegisteredImage = resampleImage(m_MovingImage);
}

RegistrationBase::ImageType::Pointer RegistrationBase::resampleImage(const ImageType* image) const
{
  requireImages();
  if (!image || !m_Transform)
    VESK_THROW_FROM("RegistrationBase", "Resampling needs an image and a transform");

  auto range = itk::MinimumMaximumImageCalculator<ImageType>::New();
  range->SetImage(m_MovingImage);
  range->ComputeMinimum();

  auto resampler = itk::ResampleImageFilter<ImageType, ImageType>::New();
  resampler->SetInput(image);
  resampler->SetTransform(m_Transform);
  resampler->SetDefaultPixelValue(range->GetMinimum());
  resampler->SetOutputParametersFromImage(m_FixedImage);
  resampler->UpdateLargestPossibleRegion();
  return resampler->GetOutput();
}
