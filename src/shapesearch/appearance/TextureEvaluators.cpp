#include "shapesearch/appearance/TextureEvaluators.h"

#include <cmath>

namespace itk
{
namespace
{

vesk::TextureDirections Directions(bool fullCalculations)
{
  return fullCalculations ? vesk::TextureDirections::All : vesk::TextureDirections::Diagonal;
}

} // namespace

template <class TModel>
void CubeEvaluator<TModel>::ComputeCubeFeatures(const Point<double, 3>& centre, const std::array<float, 3>& spacing,
                                                vesk::TextureDirections directions, bool withDeviations)
{
  const CubeModel& model = this->Model();
  const auto side = static_cast<int>(model.cubeSize);
  const auto coordinate = [&](unsigned int axis, int index) {
    return centre[axis] + (index - side / 2) * static_cast<double>(this->m_StepSize) * spacing[axis];
  };

  this->m_Samples.clear();
  for (int z = 0; z < side; ++z)
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        this->m_Samples.push_back(
          this->SampleImage(Point<double, 3>({coordinate(0, x), coordinate(1, y), coordinate(2, z)})));

  const vesk::CubeTexture texture(this->m_Samples, side, directions);
  for (const TextureFeatureName feature : model.GetRequestedFeatures())
    this->m_Features.push_back(static_cast<float>(texture.Mean(feature)));
  if (withDeviations)
    for (const TextureFeatureName feature : model.GetRequestedFeatures())
      this->m_Features.push_back(static_cast<float>(texture.Deviation(feature)));
}

auto LandmarkTextureEvaluator::Measure(const PointType& point, const VectorType&) -> Features
{
  m_Features.clear();
  ComputeCubeFeatures(point, m_SampleSpacingFactors, Directions(m_FullCalculations), m_FullCalculations);
  return m_Features;
}

float LandmarkTextureEvaluator::Compare(Features features)
{
  const std::size_t count = Model().GetNumOfFeatures();
  const float ofMeans = std::abs(Model().means.SquaredDistance(features.first(count)));
  return m_FullCalculations ? ofMeans + std::abs(Model().deviations.SquaredDistance(features.subspan(count))) : ofMeans;
}

auto LandmarkTextureProfileEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  const std::size_t positions = Model().positions;
  m_Features.clear();
  for (std::size_t i = 0; i < positions; ++i)
    ComputeCubeFeatures(PointOnLine(point, normal, m_StepSize * m_PositionSpacingFactor, i, positions),
                        m_SampleSpacingFactors, Directions(m_FullCalculations), false);
  return m_Features;
}

float LandmarkTextureProfileEvaluator::Compare(Features features)
{
  return std::abs(Model().distribution.SquaredDistance(features));
}

auto LandmarkObjectTextureEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  const ModelType& model = Model();
  m_Features.clear();
  for (std::size_t i = 0; i < model.labels.size(); ++i)
    if (model.labels[i] != ModelType::Label::Skipped)
      ComputeCubeFeatures(PointOnLine(point, normal, m_StepSize, i, model.labels.size()), model.spacing,
                          Directions(model.mode != ModelType::Mode::Fast),
                          model.mode == ModelType::Mode::FullWithDeviations);
  return m_Features;
}

float LandmarkObjectTextureEvaluator::Compare(Features features)
{
  const ModelType& model = Model();
  float mismatches = 0;
  for (const ModelType::Label expected : model.labels)
  {
    if (expected == ModelType::Label::Skipped)
      continue;
    const Features cube = features.first(model.FeaturesPerCube());
    features = features.subspan(cube.size());

    const double evidence = model.background.SquaredDistance(cube) - model.object.SquaredDistance(cube) + model.bias;
    mismatches += (static_cast<float>(evidence) > 0) != (expected == ModelType::Label::Object);
  }
  return mismatches;
}

} // namespace itk
