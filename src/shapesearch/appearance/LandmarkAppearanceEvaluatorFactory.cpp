#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"

#include "platform/common/Log.h"
#include "shapesearch/appearance/GradientEvaluators.h"
#include "shapesearch/appearance/LandmarkLocalJetEvaluator.h"
#include "shapesearch/appearance/ProfileEvaluators.h"
#include "shapesearch/appearance/RegionEvaluators.h"
#include "shapesearch/appearance/TextureEvaluators.h"

#include <iostream>

namespace itk
{
namespace
{

struct EvaluatorClass
{
  AppearanceType type;
  LandmarkAppearanceEvaluator::Pointer (*create)();
};

template <class TEvaluator>
constexpr EvaluatorClass ClassOf()
{
  return {TEvaluator::ModelType::kType, []() -> LandmarkAppearanceEvaluator::Pointer { return TEvaluator::New(); }};
}

constexpr EvaluatorClass kEvaluatorClasses[] = {
  ClassOf<LandmarkSimpleProfileEvaluator>(),       ClassOf<LandmarkGradientProfileEvaluator>(),
  ClassOf<LandmarkNonLinearEvaluator>(),           ClassOf<LandmarkNonLinearGradientEvaluator>(),
  ClassOf<LandmarkSimpleGradientEvaluator>(),      ClassOf<LandmarkLocalJetEvaluator>(),
  ClassOf<LandmarkConstrainedGradientEvaluator>(), ClassOf<LandmarkSimpleRegionEvaluator>(),
  ClassOf<LandmarkHistogramRegionEvaluator>(),     ClassOf<LandmarkTextureEvaluator>(),
  ClassOf<LandmarkTextureProfileEvaluator>(),      ClassOf<LandmarkObjectTextureEvaluator>(),
};

} // namespace

LandmarkAppearanceEvaluator::Pointer
LandmarkAppearanceEvaluatorFactory::CreateEvaluator(const LandmarkAppearanceModel* model)
{
  const AppearanceType wanted = model ? model->GetType() : AppearanceType::SimpleGradient;
  for (const auto& [type, create] : kEvaluatorClasses)
    if (type == wanted)
      return create();

  VESK_PRINT << "Unknown LandmarkAppearanceModel!";
  return nullptr;
}

} // namespace itk
