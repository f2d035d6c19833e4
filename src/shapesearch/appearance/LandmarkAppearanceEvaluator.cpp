#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"

#include "platform/common/Error.h"

#include <cmath>

namespace itk
{

LandmarkAppearanceEvaluator::LandmarkAppearanceEvaluator() : m_Interpolator(InterpolatorType::New()) {}

void LandmarkAppearanceEvaluator::SetImage(const ImageType* image, const TransformType* worldToIndex)
{
  m_Image = image;
  m_Interpolator->SetInputImage(image);
  m_WorldToIndexTransform = worldToIndex;
}

float LandmarkAppearanceEvaluator::GetCost(const PointType& point, const VectorType& normal)
{
  const float raw = Compare(Measure(point, normal));
  if (raw <= m_MinValue)
    return 0;
  // NaN, as from a texture cube without a value in range, fails this test too.
  return raw < m_MaxValue ? (raw - m_MinValue) / (m_MaxValue - m_MinValue) : 1;
}

double LandmarkAppearanceEvaluator::GetLikelihood(const PointType&, const VectorType&)
{
  return 0;
}

double LandmarkAppearanceEvaluator::FindBestDisplacement(const PointType& point, const VectorType& normal)
{
  return OffsetOfLowest([&](int candidate) {
    const double offset = m_StepSize * (candidate - m_SearchSteps);
    return GetCost(point + offset * normal, normal);
  });
}

double LandmarkAppearanceEvaluator::FindBestDisplacementAndReliability(const PointType& point, const VectorType& normal,
                                                                       float& reliability)
{
  reliability = 1;
  return FindBestDisplacement(point, normal);
}

short LandmarkAppearanceEvaluator::SampleImage(const PointType& point) const
{
  const ImageType::RegionType& region = RequireImage().GetLargestPossibleRegion();
  const InterpolatorType::ContinuousIndexType index(m_WorldToIndexTransform->TransformPoint(point).GetDataPointer());
  for (unsigned int d = 0; d < 3; ++d)
  {
    const double fromBorder = index[d] + 0.5 - region.GetIndex(d);
    if (!(fromBorder >= 0 && fromBorder <= region.GetSize(d)))
      return 0;
  }
  return static_cast<short>(m_Interpolator->EvaluateAtContinuousIndex(index));
}

auto LandmarkAppearanceEvaluator::PointOnLine(const PointType& point, const VectorType& normal, double spacing,
                                              std::size_t index, std::size_t count) -> PointType
{
  return point + normal * (spacing * (index - (count - 1) / 2.0));
}

void LandmarkAppearanceEvaluator::SampleLine(const PointType& point, const VectorType& normal, double spacing,
                                             std::size_t count)
{
  m_Samples.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    m_Samples[i] = SampleImage(PointOnLine(point, normal, spacing, i, count));
}

double LandmarkAppearanceEvaluator::OffsetOfLowest(const std::function<float(int)>& score) const
{
  float lowest = std::numeric_limits<float>::max();
  int best = m_SearchSteps;
  for (int candidate = 0; candidate <= 2 * m_SearchSteps; ++candidate)
    if (const float value = score(candidate); value < lowest)
    {
      lowest = value;
      best = candidate;
    }
  return m_StepSize * (best - m_SearchSteps);
}

float LandmarkAppearanceEvaluator::Saturate(double exponent)
{
  constexpr double kLargestExponent = 20;
  return exponent > kLargestExponent ? kNoMatch : static_cast<float>(1 - std::exp(-exponent));
}

auto LandmarkAppearanceEvaluator::RequireImage() const -> const ImageType&
{
  if (!m_Image || !m_WorldToIndexTransform || m_Interpolator->GetInputImage() != m_Image)
    ThrowMissing("Image");
  return *m_Image;
}

void LandmarkAppearanceEvaluator::ThrowMissing(const char* what) const
{
  VESK_THROW(what << " not set!");
}

} // namespace itk
