#pragma once

#include <vnl/vnl_matrix.h>
#include <vnl/vnl_vector.h>

#include <optional>
#include <span>

namespace vesk
{

/// Finds the shape parameters that best explain a shape. Shapes are vectors of x, y and z of each landmark in turn,
/// in the model's own coordinates. The costly decomposition is done once, by the constructor.
class ShapeFit
{
public:
  /// `components` has one principal component in each column. `weights` has one entry for each landmark, or none. It
  /// scales the residual and the first component, but not the other components.
  ShapeFit(vnl_vector<double> mean, vnl_matrix<double> components, std::span<const float> weights = {});

  unsigned int GetNumberOfParameters() const { return m_Solver.rows(); }

  /// What to add to the parameters of `current` to come nearest to `target`, once that is scaled onto the tangent
  /// plane of the mean. Empty when the target is orthogonal to the mean, or the weights add up to 0.
  std::optional<vnl_vector<double>> Step(const vnl_vector<double>& current, const vnl_vector<double>& target) const;

private:
  vnl_vector<double> m_Mean;
  vnl_matrix<double> m_Solver; ///< from a residual to a step
};

/// Keeps each parameter within 3 standard deviations at resolutions 0 and 1, within 2 at 2 and 3, and within 1 above.
void ClampShapeParameters(vnl_vector<double>& parameters, const vnl_vector<double>& variances, unsigned int resolution);

/// Scales the parameters back onto the ellipsoid that holds 95 % of the model's shapes when they lie outside it, and
/// says so on standard output.
void LimitShapeByChiSquare(vnl_vector<double>& parameters, const vnl_vector<double>& variances);

} // namespace vesk
