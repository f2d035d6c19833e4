#include "phantoms/BrainSurface.h"

#include <cmath>
#include <numbers>

namespace vesk::phantoms
{

std::vector<Point3D> BrainSurfacePoints(unsigned count, const Point3D& centre)
{
  const double goldenAngle = std::numbers::pi * (3 - std::sqrt(5.0));
  std::vector<Point3D> points;
  points.reserve(count);
  for (unsigned i = 0; i < count; ++i)
  {
    const double z = 1 - (2 * i + 1.0) / count;
    const double azimuth = goldenAngle * i;
    const double folds = 1 + 0.06 * std::sin(12 * std::acos(z)) * std::cos(9 * azimuth) + 0.03 * std::sin(14 * azimuth);
    const double ring = std::sqrt(1 - z * z);
    points.push_back(centre + folds * MakeVector(68 * ring * std::cos(azimuth), 84 * ring * std::sin(azimuth), 58 * z));
  }
  return points;
}

} // namespace vesk::phantoms
