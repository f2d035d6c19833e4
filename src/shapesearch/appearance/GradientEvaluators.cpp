#include "shapesearch/appearance/GradientEvaluators.h"

#include "platform/common/Error.h"

#include <cmath>
#include <iostream>
#include <numbers>
#include <numeric>

namespace itk
{
namespace
{

constexpr unsigned int kSimpleProfileLength = 7;
constexpr unsigned int kConstrainedProfileLength = 9;
constexpr float kDefaultSigma = 1;

// The kernel ends where it falls below this share of its peak.
constexpr double kKernelCutOff = 0.01;

// In grey values: how far the window reaches beyond its bounds, and how soft its edges are.
constexpr double kWindowMargin = 4.5;
constexpr double kWindowSoftness = 1.5;

/// Not normalised. Empty for a sigma that gives no bell.
std::vector<float> GaussianKernel(float sigma)
{
  const auto gaussian = [sigma](int x) {
    const float t = x / sigma;
    return static_cast<float>(std::exp(-0.5 * (t * t)) / (std::sqrt(2 * std::numbers::pi) * sigma));
  };
  if (!(sigma > 0) || !std::isnormal(gaussian(0)))
    return {};

  int radius = 0;
  while (gaussian(radius + 1) >= kKernelCutOff * gaussian(0))
    ++radius;

  std::vector<float> kernel;
  for (int x = -radius; x <= radius; ++x)
    kernel.push_back(gaussian(x));
  return kernel;
}

std::size_t ProfileLength(std::span<const float> smoothed)
{
  return smoothed.size() - 2;
}

std::size_t Middle(std::span<const float> smoothed)
{
  return (ProfileLength(smoothed) - 1) / 2;
}

/// Near 1 inside the window, and near 0 outside it.
float Membership(const WindowedEdgeModel& model, float value)
{
  const auto above = [value](double bound) { return 1 / (1 + std::exp((bound - value) / kWindowSoftness)); };
  return static_cast<float>(above(model.lowerGreyValue - kWindowMargin)) *
         static_cast<float>(1 - above(model.upperGreyValue + kWindowMargin));
}

/// The outer side has one value fewer than the divisor allows for, so the share stays below 1.
float WindowShare(const WindowedEdgeModel& model, std::span<const float> smoothed)
{
  float agreement = 0;
  for (std::size_t i = 0; i < Middle(smoothed); ++i)
    agreement += Membership(model, smoothed[i]);
  for (std::size_t i = Middle(smoothed) + 1; i + 1 < ProfileLength(smoothed); ++i)
    agreement += 1 - Membership(model, smoothed[i]);
  return agreement > 0 ? agreement / (ProfileLength(smoothed) - 1) : 0;
}

} // namespace

void LandmarkEdgeEvaluator::Init(unsigned int profileLength, float sigma)
{
  m_ProfileLength = profileLength;
  m_Kernel = GaussianKernel(sigma);
  if (m_Kernel.size() < 2)
  {
    ReportSmallKernel(m_Kernel.empty() ? "" : VESK_TEXT(m_Kernel.front()));
    VESK_THROW("Kernel is too small!");
  }
}

auto LandmarkEdgeEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  SampleLine(point, normal, m_StepSize, m_ProfileLength + m_Kernel.size() + 1);
  m_Features.resize(m_ProfileLength + 2);
  for (std::size_t i = 0; i < m_Features.size(); ++i)
    m_Features[i] = std::inner_product(m_Kernel.begin(), m_Kernel.end(), m_Samples.begin() + i, 0.0f);
  return m_Features;
}

std::optional<float> LandmarkEdgeEvaluator::CentreShare(Features smoothed)
{
  const auto fall = [smoothed](std::size_t i) { return smoothed[i] - smoothed[i + 2]; };
  float change = 0;
  for (std::size_t i = 0; i + 2 < smoothed.size(); ++i)
    change += std::abs(fall(i));
  if (change == 0)
    return std::nullopt;
  return fall(Middle(smoothed)) / change;
}

LandmarkSimpleGradientEvaluator::LandmarkSimpleGradientEvaluator()
{
  Init(kSimpleProfileLength, kDefaultSigma);
}

void LandmarkSimpleGradientEvaluator::SetAppearanceModel(const LandmarkAppearanceModel* model)
{
  if (const auto* edge = dynamic_cast<const ModelType*>(model))
    Init(edge->profileLength, edge->sigma);
}

float LandmarkSimpleGradientEvaluator::Compare(Features features)
{
  const std::optional<float> share = CentreShare(features);
  return share ? std::abs(1 - *share) : kNoMatch;
}

void LandmarkSimpleGradientEvaluator::ReportSmallKernel(const std::string& values) const
{
  std::cerr << "Kernel is too small! " << values << std::endl;
}

LandmarkConstrainedGradientEvaluator::LandmarkConstrainedGradientEvaluator()
{
  Init(kConstrainedProfileLength, kDefaultSigma);
}

void LandmarkConstrainedGradientEvaluator::SetAppearanceModel(const LandmarkAppearanceModel* model)
{
  if (!model)
    return;
  m_Model = dynamic_cast<const ModelType*>(model);
  if (m_Model)
    Init(m_Model->profileLength, m_Model->sigma);
}

float LandmarkConstrainedGradientEvaluator::Compare(Features features)
{
  if (!m_Model)
    ThrowMissing("Appearance model");
  const std::optional<float> share = CentreShare(features);
  return share ? 1 - std::min(std::abs(*share), 1.0f) * WindowShare(*m_Model, features) : 1;
}

float LandmarkConstrainedGradientEvaluator::GetCost(const PointType& point, const VectorType& normal)
{
  return Compare(Measure(point, normal));
}

void LandmarkConstrainedGradientEvaluator::ReportSmallKernel(const std::string& values) const
{
  std::cerr << "Error: Kernel is too small (file " << __FILE__ << " l. " << __LINE__ << ").\n" << values << std::endl;
}

} // namespace itk
