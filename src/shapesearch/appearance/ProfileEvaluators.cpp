#include "shapesearch/appearance/ProfileEvaluators.h"

#include <algorithm>
#include <cmath>

namespace itk
{
namespace
{

/// Normalises the values in place, if the model asks for that.
std::span<const float> AsProfile(const ProfileModel& model, std::vector<float>& samples)
{
  if (!model.normalised)
    return samples;

  float sum = 0;
  for (const float sample : samples)
    sum += std::abs(sample);
  if (sum > 0)
    for (float& sample : samples)
      sample /= sum;
  return samples;
}

/// Two values shorter than the samples.
std::span<const float> GradientProfile(const ProfileModel& model, const std::vector<float>& samples,
                                       std::vector<float>& differences)
{
  differences.resize(samples.size() - 2);
  for (std::size_t i = 0; i < differences.size(); ++i)
    differences[i] = samples[i] - samples[i + 2];
  return AsProfile(model, differences);
}

} // namespace

auto LandmarkSimpleProfileEvaluator::ComputeProfile(const PointType& point, const VectorType& normal, std::size_t count)
  -> Features
{
  SampleLine(point, normal, Model().spacing, count);
  return AsProfile(Model(), m_Samples);
}

auto LandmarkSimpleProfileEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  return ComputeProfile(point, normal, Model().GetProfileSize());
}

float LandmarkSimpleProfileEvaluator::Compare(Features features)
{
  return Saturate(kDistanceFactor * Model().distribution.SquaredDistance(features));
}

double LandmarkSimpleProfileEvaluator::GetLikelihood(const PointType& point, const VectorType& normal)
{
  return Model().distribution.Likelihood(Measure(point, normal));
}

double LandmarkSimpleProfileEvaluator::FindBestDisplacement(const PointType& point, const VectorType& normal)
{
  const std::size_t size = Model().GetProfileSize();
  const Features profile = ComputeProfile(point, normal, size + 2 * std::max(m_SearchSteps, 0));
  return OffsetOfLowest(
    [&](int candidate) { return Model().distribution.SquaredDistance(profile.subspan(candidate, size)); });
}

auto LandmarkGradientProfileEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  SampleLine(point, normal, Model().spacing, Model().GetProfileSize() + 2);
  m_NonZeroSamples += m_Samples.size() - std::ranges::count(m_Samples, 0.0f);
  return GradientProfile(Model(), m_Samples, m_Features);
}

float LandmarkGradientProfileEvaluator::Compare(Features features)
{
  return Saturate(static_cast<float>(kDistanceFactor * Model().distribution.SquaredDistance(features)));
}

double LandmarkGradientProfileEvaluator::GetLikelihood(const PointType& point, const VectorType& normal)
{
  return Model().distribution.Likelihood(Measure(point, normal));
}

double LandmarkGradientProfileEvaluator::FindBestDisplacementAndReliability(const PointType& point,
                                                                            const VectorType& normal,
                                                                            float& reliability)
{
  m_NonZeroSamples = 0;
  const double offset = FindBestDisplacement(point, normal);
  const int candidates = 2 * std::max(m_SearchSteps, 0) + 1;
  reliability = static_cast<float>(m_NonZeroSamples) / ((Model().GetProfileSize() + 2) * candidates);
  return offset;
}

auto LandmarkNonLinearEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  SampleLine(point, normal, Model().spacing, Model().GetProfileSize());
  return AsProfile(Model(), m_Samples);
}

auto LandmarkNonLinearGradientEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  SampleLine(point, normal, Model().spacing, Model().GetProfileSize() + 2);
  return GradientProfile(Model(), m_Samples, m_Features);
}

} // namespace itk
