#include "shapesearch/ShapeFit.h"

#include "platform/common/Log.h"

#include <vnl/algo/vnl_svd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <numeric>

namespace vesk
{
namespace
{

/// By resolution; the last entry also serves all coarser ones.
constexpr std::array kAllowedDeviations{3.0, 3.0, 2.0, 2.0, 1.0};

/// The 95 % quantile of the chi-square distribution, by degrees of freedom.
constexpr std::array kChiSquareQuantiles{0.0f,  3.8f,  6.0f,  7.8f,  9.5f,  11.1f, 12.6f, 14.1f, 15.5f, 16.9f, 18.3f,
                                         19.7f, 21.0f, 22.4f, 23.7f, 25.0f, 26.3f, 27.6f, 28.9f, 30.1f, 31.4f, 32.7f,
                                         33.9f, 35.2f, 36.4f, 37.7f, 38.9f, 40.1f, 41.3f, 42.6f, 43.8f};
constexpr float kQuantileSlopeBeyondTable = 1.2f;

float ChiSquareLimit(std::size_t degreesOfFreedom)
{
  constexpr std::size_t kLast = kChiSquareQuantiles.size() - 1;
  if (degreesOfFreedom <= kLast)
    return kChiSquareQuantiles[degreesOfFreedom];
  VESK_PRINT << "Warning: Too many free parameters - estimating chi2 threshold...";
  return kChiSquareQuantiles.back() + kQuantileSlopeBeyondTable * (degreesOfFreedom - kLast);
}

} // namespace

ShapeFit::ShapeFit(vnl_vector<double> mean, vnl_matrix<double> components, std::span<const float> weights)
  : m_Mean(std::move(mean))
{
  const unsigned int weightedRows = 3 * weights.size();
  for (unsigned int row = 0; row < weightedRows; ++row)
    components(row, 0) *= weights[row / 3];

  m_Solver = vnl_svd<double>(components).pinverse();

  const double totalWeight = std::accumulate(weights.begin(), weights.end(), 0.0);
  for (unsigned int row = 0; row < weightedRows; ++row)
    m_Solver.scale_column(row, weights[row / 3] * (weights.size() / totalWeight));
}

std::optional<vnl_vector<double>> ShapeFit::Step(const vnl_vector<double>& current,
                                                 const vnl_vector<double>& target) const
{
  vnl_vector<double> step = m_Solver * (target / dot_product(m_Mean, target) - current);
  if (!step.is_finite())
    return std::nullopt;
  return step;
}

void ClampShapeParameters(vnl_vector<double>& parameters, const vnl_vector<double>& variances, unsigned int resolution)
{
  const double deviations = kAllowedDeviations[std::min<std::size_t>(resolution, kAllowedDeviations.size() - 1)];
  for (std::size_t k = 0; k < parameters.size(); ++k)
  {
    const double limit = deviations * std::sqrt(variances[k]);
    parameters[k] = std::clamp(parameters[k], -limit, limit);
  }
}

void LimitShapeByChiSquare(vnl_vector<double>& parameters, const vnl_vector<double>& variances)
{
  float distance = 0;
  for (std::size_t k = 0; k < parameters.size(); ++k)
    distance += static_cast<float>(parameters[k] * parameters[k] / variances[k]);

  const float limit = ChiSquareLimit(parameters.size());
  if (distance > limit)
  {
    parameters *= std::sqrt(limit / distance);
    VESK_PRINT << "Rescaling b";
  }
}

} // namespace vesk
