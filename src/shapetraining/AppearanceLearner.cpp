#include "shapetraining/AppearanceLearner.h"

#include "platform/common/Finite.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"

#include <algorithm>

namespace vesk
{
namespace
{

// In steps. They span the search's default range, six candidates half a step apart on either side.
constexpr float kOffsets[] = {0, -0.3f, 0.3f, -1, 1, -2, 2, -3, 3};

// The shares of the raw values that cost 0 on the boundary, and 1 off it.
constexpr double kFreeShare = 0.02;
constexpr double kHopelessShare = 0.05;
constexpr float kNarrowestRange = 1e-3f;

// The share of the grey values near the boundary that counts as outliers, at either end.
constexpr double kGreyTail = 0.01;

itk::LandmarkAppearanceEvaluator::Pointer EvaluatorOf(const itk::LandmarkAppearanceModel& model, float step)
{
  const auto evaluator = itk::LandmarkAppearanceEvaluatorFactory::CreateEvaluator(&model);
  evaluator->SetAppearanceModel(&model);
  evaluator->m_StepSize = step;
  return evaluator;
}

void FindGreyRange(Sampling& sampling, const SearchImage& image, const std::vector<BoundarySite>& sites)
{
  std::vector<float> values;
  for (const BoundarySite& site : sites)
    for (const double offset : kOffsets)
    {
      SearchImage::IndexType voxel;
      const bool isInside =
        image.TransformPhysicalPointToIndex(site.point + offset * sampling.step * site.normal, voxel);
      values.push_back(isInside ? image.GetPixel(voxel) : 0);
    }
  sampling.lowestGreyValue = static_cast<short>(Quantile(values, kGreyTail));
  sampling.highestGreyValue = static_cast<short>(Quantile(values, 1 - kGreyTail));
}

LandmarkAppearance LearnPatch(const itk::LandmarkAppearanceModel& untrained,
                              const std::vector<Observation>& observations, float step)
{
  LandmarkAppearance appearance{TrainedModel(untrained, observations)};

  const auto evaluator = EvaluatorOf(*appearance.record, step);
  std::vector<float> onBoundary;
  std::vector<float> offBoundary;
  for (const Observation& observation : observations)
    if (const float raw = evaluator->Compare(observation.features); std::isfinite(raw))
      (observation.IsOnBoundary() ? onBoundary : offBoundary).push_back(raw);

  if (!onBoundary.empty())
    appearance.minValue = Quantile(onBoundary, kFreeShare);
  if (!offBoundary.empty())
    appearance.maxValue = Quantile(offBoundary, 1 - kHopelessShare);
  appearance.maxValue = std::max(appearance.maxValue, appearance.minValue + kNarrowestRange);
  return appearance;
}

} // namespace

AppearanceLearner::AppearanceLearner(itk::AppearanceType type, bool normalised, double step, unsigned int patches)
  : m_Sampling{type, static_cast<float>(step), normalised, 0, 0}, m_Observations(patches)
{}

void AppearanceLearner::Observe(const SearchImage& image, const std::vector<BoundarySite>& sites)
{
  // All cases must be measured alike, so the first one settles the grey range.
  if (!m_Untrained)
  {
    FindGreyRange(m_Sampling, image, sites);
    m_Untrained = UntrainedModel(m_Sampling);
  }

  const auto worldToIndex = WorldToIndexTransform(image);
  const FeatureImages jet =
    m_Sampling.type == itk::AppearanceType::LocalJet ? MakeFeatureImages(image) : FeatureImages{};
  const auto evaluator = EvaluatorOf(*m_Untrained, m_Sampling.step);
  evaluator->SetImage(&image, worldToIndex);
  evaluator->m_FeatureImages = &jet;

  for (const auto& [point, normal, patch] : sites)
    for (const float offset : kOffsets)
    {
      const auto features = evaluator->Measure(point + normal * (offset * m_Sampling.step), normal);
      if (AllFinite(features))
        m_Observations[patch].push_back({offset, {features.begin(), features.end()}});
    }
}

AppearanceLevel AppearanceLearner::Learn(const std::vector<unsigned int>& patchOfLandmark) const
{
  const auto untrained = m_Untrained ? m_Untrained : UntrainedModel(m_Sampling);
  std::vector<LandmarkAppearance> patches;
  for (const std::vector<Observation>& observations : m_Observations)
    patches.push_back(LearnPatch(*untrained, observations, m_Sampling.step));

  AppearanceLevel level{m_Sampling.step, {}};
  for (const unsigned int patch : patchOfLandmark)
    level.landmarks.push_back(patches[patch]);
  return level;
}

} // namespace vesk
