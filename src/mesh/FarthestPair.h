#pragma once

#include "mesh/TriangleMesh.h"

#include <cmath>

namespace vesk
{

/// Two points by their numbers, the lower first. All 0 when no two points lie apart.
struct FarthestPair
{
  std::size_t first = 0;
  std::size_t second = 0;
  double distance = 0;
};

/// Tries every pair of `count` points. Of equally distant pairs, the one with the lowest numbers wins.
template <class TSquaredDistance>
FarthestPair FindFarthestPair(std::size_t count, TSquaredDistance squaredDistance)
{
  FarthestPair farthest;
  double largest = 0;
  for (std::size_t first = 0; first < count; ++first)
    for (std::size_t second = first + 1; second < count; ++second)
      if (const double squared = squaredDistance(first, second); squared > largest)
      {
        largest = squared;
        farthest = {first, second, std::sqrt(squared)};
      }
  return farthest;
}

/// The same pair, sooner: points too near the middle to be an end are not tried.
FarthestPair FindFarthestPair(std::span<const Point3D> points);

} // namespace vesk
