#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"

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

template <class... TEvaluators>
LandmarkAppearanceEvaluator::Pointer CreateOneOf(AppearanceType type)
{
  LandmarkAppearanceEvaluator::Pointer evaluator;
  ((type == TEvaluators::ModelType::kType ? void(evaluator = TEvaluators::New()) : void()), ...);
  return evaluator;
}

} // namespace

LandmarkAppearanceEvaluator::Pointer
LandmarkAppearanceEvaluatorFactory::CreateEvaluator(const LandmarkAppearanceModel* model)
{
  const auto evaluator =
    CreateOneOf<LandmarkSimpleProfileEvaluator, LandmarkGradientProfileEvaluator, LandmarkNonLinearEvaluator,
                LandmarkNonLinearGradientEvaluator, LandmarkSimpleGradientEvaluator, LandmarkLocalJetEvaluator,
                LandmarkConstrainedGradientEvaluator, LandmarkSimpleRegionEvaluator, LandmarkHistogramRegionEvaluator,
                LandmarkTextureEvaluator, LandmarkTextureProfileEvaluator, LandmarkObjectTextureEvaluator>(
      model ? model->GetType() : AppearanceType::SimpleGradient);
  if (!evaluator)
    std::cout << "Unknown LandmarkAppearanceModel!" << std::endl;
  return evaluator;
}

} // namespace itk
