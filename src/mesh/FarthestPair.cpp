#include "mesh/FarthestPair.h"

#include "platform/data/Space.h"

#include <algorithm>

namespace vesk
{
namespace
{

const Point3D& FarthestFrom(const Point3D& origin, std::span<const Point3D> points)
{
  return *std::ranges::max_element(points, {},
                                   [&](const Point3D& point) { return origin.SquaredEuclideanDistanceTo(point); });
}

/// The numbers, in order, of all points that may belong to a farthest pair. Any long chord is a lower bound, and no
/// two points lie farther apart than the sum of their distances from the middle.
std::vector<std::size_t> PossibleEnds(std::span<const Point3D> points)
{
  constexpr double kAllowanceForRounding = 1 - 1e-9;

  const Point3D middle = BoundingBox::Around(points).GetCenter();
  const Point3D& outermost = FarthestFrom(middle, points);
  const double chord = outermost.EuclideanDistanceTo(FarthestFrom(outermost, points));
  const double nearest = kAllowanceForRounding * chord - middle.EuclideanDistanceTo(outermost);

  std::vector<std::size_t> ends;
  for (std::size_t number = 0; number < points.size(); ++number)
    if (middle.EuclideanDistanceTo(points[number]) >= nearest)
      ends.push_back(number);
  return ends;
}

} // namespace

FarthestPair FindFarthestPair(std::span<const Point3D> points)
{
  if (points.empty())
    return {};

  const std::vector<std::size_t> ends = PossibleEnds(points);
  const FarthestPair pair = FindFarthestPair(ends.size(), [&](std::size_t first, std::size_t second) {
    return points[ends[first]].SquaredEuclideanDistanceTo(points[ends[second]]);
  });
  return pair.distance > 0 ? FarthestPair{ends[pair.first], ends[pair.second], pair.distance} : FarthestPair{};
}

} // namespace vesk
