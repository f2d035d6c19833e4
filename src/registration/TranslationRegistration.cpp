#include "registration/TranslationRegistration.h"

#include <itkTranslationTransform.h>

void TranslationRegistration::initialize()
{
  // Each millimetre weighs the same along every axis, unless the caller's optimizer says otherwise.
  OptimizerType::ScalesType scales(Dimension, 1.0);
  if (m_Optimizer && m_Optimizer->GetScales().size() == Dimension)
    scales = m_Optimizer->GetScales();

  m_Transform = itk::TranslationTransform<double, Dimension>::New();
  createOptimizer(scales);
  createMetric();
}
