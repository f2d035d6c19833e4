#pragma once

#include "mesh/TriangleMesh.h"
#include "platform/data/Space.h"

#include <optional>

namespace vesk
{

/// The turn, even scaling and move that carry the points nearest to their displaced positions, in the least-squares
/// sense. It mirrors if the targets do. `weights` has one entry for each point, or none for equal weights; the fit
/// turns about the unweighted centroid in either case. Empty when the weights add up to 0, or the points or the targets
/// all coincide.
std::optional<AffineTransform3D> FitSimilarity(std::span<const Point3D> points, std::span<const Vector3D> displacements,
                                               std::span<const float> weights = {});

} // namespace vesk
