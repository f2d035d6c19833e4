#include "shapesearch/appearance/LandmarkLocalJetEvaluator.h"

#include "platform/common/Error.h"

namespace itk
{

auto LandmarkLocalJetEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  return ComputeJetValues(point, normal, Model().GetProfileSize());
}

float LandmarkLocalJetEvaluator::Compare(Features features)
{
  ComputeJetLabels(features, Model().GetProfileSize());
  return CountMismatches(0);
}

double LandmarkLocalJetEvaluator::FindBestDisplacement(const PointType& point, const VectorType& normal)
{
  const std::size_t positions = Model().GetProfileSize() + 2 * std::max(m_SearchSteps, 0);
  ComputeJetLabels(ComputeJetValues(point, normal, positions), positions);
  return OffsetOfLowest([this](int candidate) { return CountMismatches(candidate); });
}

auto LandmarkLocalJetEvaluator::ComputeJetValues(const PointType& point, const VectorType& normal,
                                                 std::size_t positions) -> Features
{
  if (!m_FeatureImages || m_FeatureImages->empty())
    ThrowMissing("Feature images");

  m_Features.clear();
  for (std::size_t i = 0; i < positions; ++i)
  {
    const PointType position = PointOnLine(point, normal, m_StepSize, i, positions);
    for (const ImageType* image : *m_FeatureImages)
    {
      ImageType::IndexType voxel;
      m_Features.push_back(image->TransformPhysicalPointToIndex(position, voxel) ? image->GetPixel(voxel) : 0);
    }
  }
  return m_Features;
}

void LandmarkLocalJetEvaluator::ComputeJetLabels(Features jets, std::size_t positions)
{
  const ModelType& model = Model();
  const std::size_t jetSize = model.scales.size();
  if (jets.size() != positions * jetSize)
    VESK_THROW("The model needs " << jetSize << " feature images");

  m_IsInside.resize(positions);
  for (std::size_t i = 0; i < positions; ++i)
  {
    m_Samples.clear();
    for (const std::int16_t feature : model.GetFeatureSet())
      m_Samples.push_back(jets[i * jetSize + feature] / model.scales[feature]);
    m_IsInside[i] = m_Vote.WeightedShare(model.samples, m_Samples) >= 1;
  }
}

float LandmarkLocalJetEvaluator::CountMismatches(std::size_t firstPosition) const
{
  const std::size_t size = Model().GetProfileSize();
  float mismatches = 0;
  for (std::size_t i = 0; i < size; ++i)
    mismatches += m_IsInside[firstPosition + i] != (i < (size + 1) / 2);
  return mismatches;
}

} // namespace itk
