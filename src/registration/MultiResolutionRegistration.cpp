#include "registration/MultiResolutionRegistration.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "registration/RegistrationInterfaceCommand.h"

#include <itkLinearInterpolateImageFunction.h>
#include <itkMultiResolutionImageRegistrationMethod.h>
#include <itkTranslationTransform.h>

#include <iostream>

namespace
{

using Method = itk::MultiResolutionImageRegistrationMethod<RegistrationBase::ImageType, RegistrationBase::ImageType>;

constexpr unsigned int kLevels = 3;

} // namespace

bool MultiResolutionRegistration::computeRegistration()
{
  moveImagesToCommonFrame();
  createComponents();

  auto method = Method::New();
  m_Registration = method;
  method->SetNumberOfLevels(kLevels);
  method->SetOptimizer(m_Optimizer);
  method->SetMetric(m_Metric);
  method->SetInterpolator(m_Interpolator);
  method->SetTransform(m_Transform);
  method->SetFixedImage(m_FixedImage);
  method->SetMovingImage(m_MovingImage);
  method->SetFixedImageRegion(m_FixedImage->GetBufferedRegion());
  method->SetInitialTransformParameters(initialTranslation());
  method->AddObserver(itk::IterationEvent(), RegistrationInterfaceCommand<Method>::New());
  try
  {
    method->Update();
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_PRINT << "ExceptionObject caught !\n" << error;
    return false;
  }

  const TransformType::ParametersType& translation = m_Transform->GetParameters();
  VESK_PRINT << "Result = \n"
             << " Translation X = " << translation[0] << '\n'
             << " Translation Y = " << translation[1] << '\n'
             << " Translation Z = " << translation[2];
  printOptimizerState();
  return hasConverged();
}

void MultiResolutionRegistration::moveImagesToCommonFrame()
{
  if (!m_FixedImageSpacing || !m_MovingImageSpacing)
    VESK_THROW_FROM("MultiResolutionRegistration", "The spacings of the fixed and the moving image must be set");

  ImageType::PointType origin;
  for (unsigned int axis = 0; axis < Dimension; ++axis)
    origin[axis] = -0.5 * static_cast<double>(m_MovingImage->GetLargestPossibleRegion().GetSize(axis));
  m_MovingImage->SetOrigin(origin);
  m_MovingImage->SetSpacing(m_MovingImageSpacing);
  m_FixedImage->SetOrigin(origin);
  m_FixedImage->SetSpacing(m_FixedImageSpacing);
}

void MultiResolutionRegistration::createComponents()
{
  m_Transform = itk::TranslationTransform<double, Dimension>::New();
  m_Interpolator = itk::LinearInterpolateImageFunction<ImageType, double>::New();
  createMetric();

  OptimizerType::ScalesType scales(Dimension);
  scales.Fill(1.0);
  createOptimizer(scales);
  m_Optimizer->AddObserver(itk::IterationEvent(), m_Observer);
}

RegistrationBase::TransformType::ParametersType MultiResolutionRegistration::initialTranslation() const
{
  TransformType::ParametersType translation(Dimension);
  for (unsigned int axis = 0; axis < Dimension; ++axis)
  {
    const auto fixedVoxels = static_cast<double>(m_FixedImage->GetLargestPossibleRegion().GetSize(axis));
    translation[axis] = (-0.5 * fixedVoxels - m_FixedImage->GetOrigin()[axis]) * m_FixedImage->GetSpacing()[axis];
  }
  return translation;
}
