#pragma once

#include <gmock/gmock.h>

#include <cmath>

namespace vesk::test
{

/// Matches a point or a vector in space, of any precision, by its distance from the expected one.
MATCHER_P2(IsNear, expected, tolerance, "")
{
  const double distance = std::hypot(arg[0] - expected[0], arg[1] - expected[1], arg[2] - expected[2]);
  *result_listener << "which is " << distance << " away";
  return distance <= tolerance;
}

} // namespace vesk::test
