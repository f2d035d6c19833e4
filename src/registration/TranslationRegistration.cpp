#include "registration/TranslationRegistration.h"

#include <itkTranslationTransform.h>

namespace
{

constexpr double kScales[RegistrationBase::Dimension] = {1.0, 1.0, 0.001};

} // namespace

void TranslationRegistration::initialize()
{
  m_Transform = itk::TranslationTransform<double, Dimension>::New();
  createOptimizer(OptimizerType::ScalesType(vnl_vector<double>(kScales, Dimension)));
  createMetric();
}
