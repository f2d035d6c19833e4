#pragma once

#include <numbers>

namespace vesk
{

/// In radians: `std::cos(30 * kDegree)`.
inline constexpr double kDegree = std::numbers::pi / 180;

inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

} // namespace vesk
