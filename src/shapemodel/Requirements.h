#pragma once

// The vocabulary in which this folder checks model contents, which may come from a download.

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

inline void RequireOfModel(bool holds, const char* fault)
{
  if (!holds)
    VESK_THROW_FROM("StatisticalShapeModel3D", fault);
}

template <class TRange>
bool AllFinite(const TRange& values)
{
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

inline bool IsPositiveAndFinite(double value)
{
  return value > 0 && std::isfinite(value);
}

/// False for NaN.
inline bool IsWithin(double value, double lowest, double highest)
{
  return value >= lowest && value <= highest;
}

} // namespace vesk
