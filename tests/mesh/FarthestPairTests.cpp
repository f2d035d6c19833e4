#include "mesh/FarthestPair.h"

#include <gtest/gtest.h>

#include <random>

namespace vesk
{
namespace
{

TEST(FarthestPair, IsTheFirstLongestOfAllPairs)
{
  // Whole coordinates in a small range give many ties, and sets of one repeated point.
  std::mt19937 random(1);
  for (unsigned run = 0; run < 500; ++run)
  {
    std::vector<Point3D> points(run % 40);
    for (Point3D& point : points)
      for (unsigned axis = 0; axis < 3; ++axis)
        point[axis] = 1000.0 + random() % (1 + run % 7 * axis);

    FarthestPair expected;
    for (std::size_t first = 0; first < points.size(); ++first)
      for (std::size_t second = 0; second < points.size(); ++second)
        if (const double distance = points[first].EuclideanDistanceTo(points[second]); distance > expected.distance)
          expected = {first, second, distance};

    const FarthestPair found = FindFarthestPair(points);
    ASSERT_EQ(std::tie(found.first, found.second, found.distance),
              std::tie(expected.first, expected.second, expected.distance))
      << "run " << run;
  }
}

} // namespace
} // namespace vesk
