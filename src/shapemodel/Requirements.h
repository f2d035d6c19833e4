#pragma once

// The vocabulary in which this folder checks model contents, which may come from a download.

#include "platform/common/Error.h"
#include "platform/common/Finite.h"

namespace vesk
{

inline void RequireOfModel(bool holds, const char* fault)
{
  if (!holds)
    VESK_THROW_FROM("StatisticalShapeModel3D", fault);
}

/// False for NaN.
inline bool IsWithin(double value, double lowest, double highest)
{
  return value >= lowest && value <= highest;
}

} // namespace vesk
