#pragma once

#include <algorithm>
#include <cmath>

namespace vesk
{

/// Whether no value of a range of numbers is NaN or infinite.
template <class TRange>
bool AllFinite(const TRange& values)
{
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

inline bool IsPositiveAndFinite(double value)
{
  return value > 0 && std::isfinite(value);
}

} // namespace vesk
