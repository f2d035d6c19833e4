#pragma once

#include "shapemodel/ModelContents.h"

#include <cmath>
#include <functional>

namespace vesk::test
{

inline constexpr unsigned int kLandmarks = 12;
inline const double kRootOfCount = std::sqrt(kLandmarks);

/// An icosahedron whose two modes shift it along x and along y.
ShapeStatistics Icosahedron();

/// A landmark whose record is set up by `fill`.
template <class TModel>
LandmarkAppearance With(const std::function<void(TModel&)>& fill)
{
  const auto record = std::make_shared<TModel>();
  fill(*record);
  return {record, 0.25f, 0.75f, 0.5f};
}

/// One record of each layout; the last landmarks have none.
Appearance VariedAppearance();

} // namespace vesk::test
