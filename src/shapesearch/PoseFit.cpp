#include "shapesearch/PoseFit.h"

#include <vnl/algo/vnl_svd.h>

namespace vesk
{
namespace
{

/// A squared length below this share of the squared distance from the origin is rounding error.
constexpr double kRelativeNoise = 1e-24;

} // namespace

std::optional<AffineTransform3D> FitSimilarity(std::span<const Point3D> points, std::span<const Vector3D> displacements,
                                               std::span<const float> weights)
{
  using Vector = vnl_vector_fixed<double, 3>;
  const auto position = [&](std::size_t i) { return Vector(points[i].GetDataPointer()); };
  const auto target = [&](std::size_t i) { return position(i) + Vector(displacements[i].GetDataPointer()); };
  const auto weight = [&](std::size_t i) { return weights.empty() ? 1.0 : weights[i]; };

  double totalWeight = 0;
  Vector centroid(0.0);
  Vector meanPosition(0.0);
  Vector meanTarget(0.0);
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    totalWeight += weight(i);
    centroid += position(i);
    meanPosition += weight(i) * position(i);
    meanTarget += weight(i) * target(i);
  }
  if (totalWeight == 0)
    return std::nullopt;
  centroid /= points.size();
  meanPosition /= totalWeight;
  meanTarget /= totalWeight;

  vnl_matrix_fixed<double, 3, 3> covariance(0.0);
  double spread = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    const Vector from = position(i) - meanPosition;
    covariance += outer_product(target(i) - meanTarget, from) * weight(i);
    spread += from.squared_magnitude() * weight(i);
  }

  const double noise =
    kRelativeNoise * totalWeight * (meanPosition.squared_magnitude() + meanTarget.squared_magnitude());
  if (!covariance.is_finite() || spread <= noise || covariance.frobenius_norm() <= std::sqrt(noise * spread))
    return std::nullopt;

  vnl_svd<double> svd(covariance.as_matrix());
  const double scale = (svd.W(0) + svd.W(1) + svd.W(2)) / spread;
  const vnl_matrix_fixed<double, 3, 3> matrix(svd.U() * svd.V().transpose() * scale);
  const Vector offset = centroid + (meanTarget - meanPosition) - matrix * centroid;
  return AffineTransform3D{Matrix3D(matrix), Vector3D(offset.data_block())};
}

} // namespace vesk
