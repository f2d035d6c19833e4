#pragma once

#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"

namespace itk
{

class LandmarkAppearanceEvaluatorFactory : public Object
{
public:
  VESK_CLASS(LandmarkAppearanceEvaluatorFactory, Object);
  VESK_NEW();

  /// A new evaluator for the model's type; the caller gives it the model. A null model gets a simple gradient
  /// evaluator. An unknown type gets null, and a line on standard output.
  static LandmarkAppearanceEvaluator::Pointer CreateEvaluator(const LandmarkAppearanceModel* model);

protected:
  LandmarkAppearanceEvaluatorFactory() = default;
};

} // namespace itk
