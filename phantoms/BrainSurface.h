#pragma once

#include "platform/data/Space.h"

#include <vector>

namespace vesk::phantoms
{

/// Points on a folded surface of a brain's size, about 136 by 168 by 116 mm about its centre, spread evenly over its
/// directions. The folds, 10 mm apart and a few millimetres deep, keep the surface from sliding along itself.
std::vector<Point3D> BrainSurfacePoints(unsigned count, const Point3D& centre);

} // namespace vesk::phantoms
