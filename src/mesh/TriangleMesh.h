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

/// ITK's `CrossProduct` in the same arithmetic, where the compiler can see it: ITK's own is compiled into its library,
/// and in the loops over a mesh the call costs more than the product.
inline Vector3D Cross(const Vector3D& a, const Vector3D& b)
{
  Vector3D c;
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
  return c;
}

/// For each point, the normalised sum of the unit normals of its triangles; zero where that sum is zero.
std::vector<Vector3D> PointNormals(std::span<const Point3D> points, std::span<const Triangle> triangles);

/// For each point, the mean of the two principal curvatures: 1 / r on a sphere whose normals point outward.
std::vector<double> MeanCurvatures(std::span<const Point3D> points, std::span<const Triangle> triangles);

/// Volume inside a closed surface, in the cube of the points' unit; negative when the normals point inward.
double EnclosedVolume(std::span<const Point3D> points, std::span<const Triangle> triangles);

} // namespace vesk
