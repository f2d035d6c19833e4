#pragma once

#include "platform/data/Space.h"

#include <array>
#include <span>
#include <vector>

namespace vesk
{

/// Three point ids, counter-clockwise when seen from the side that the normal points to.
using Triangle = std::array<unsigned int, 3>;

/// A triangle surface as plain data. Every id in `triangles` is below the number of points.
struct TriangleMesh
{
  std::vector<Point3D> points;
  std::vector<Triangle> triangles;
};

/// For each point, the normalised sum of the unit normals of its triangles; zero where that sum is zero.
std::vector<Vector3D> PointNormals(std::span<const Point3D> points, std::span<const Triangle> triangles);

/// For each point, the mean of the two principal curvatures: 1 / r on a sphere whose normals point outward.
std::vector<double> MeanCurvatures(std::span<const Point3D> points, std::span<const Triangle> triangles);

/// Volume inside a closed surface, in the cube of the points' unit; negative when the normals point inward.
double EnclosedVolume(std::span<const Point3D> points, std::span<const Triangle> triangles);

} // namespace vesk
