#pragma once

#include "mesh/IndexedTriangleMesh.h"

namespace vesk
{

struct RelaxationSettings
{
  double externalWeight; ///< share of the way to its target that a point is pulled in each step
  double springWeight;   ///< stiffness of the edge lengths and of the angles between triangles
  unsigned int steps;
  std::size_t* movesTooLarge = nullptr; ///< where given, counts the bends left out, and `Relax` prints nothing
};

/// Pulls the points toward their targets while springs on the edges, and on the angles across them, hold the surface
/// in the shape of `rest`. All three spans have one entry for each point. Returns the new positions.
///
/// An edge without length has no spring, and a border edge does not bend. A bend that would move points by 100 mm or
/// more is left out of its step; the call then ends with one line on standard output that counts them (see
/// `ReportMovesTooLarge`). The steps are explicit, and stable at a spring weight
/// of 0.25 only on evenly meshed surfaces such as a stretched geodesic sphere.
std::vector<Point3D> Relax(std::span<const Point3D> points, std::span<const Point3D> targets,
                           std::span<const Point3D> rest, std::span<const itk::MeshEdge> edges,
                           const RelaxationSettings& settings);

/// "Problem: Move too large!" with the count of bends left out, on standard output; nothing for 0.
void ReportMovesTooLarge(std::size_t count);

} // namespace vesk
