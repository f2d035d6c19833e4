#include "mesh/TriangleMesh.h"

namespace vesk
{
namespace
{

Vector3D UnitOrZero(const Vector3D& vector)
{
  const double length = vector.GetNorm();
  return length > 0.0 ? vector / length : vector;
}

} // namespace

std::vector<Vector3D> PointNormals(std::span<const Point3D> points, std::span<const Triangle> triangles)
{
  std::vector<Vector3D> normals(points.size(), Vector3D(0.0));
  for (const auto& [a, b, c] : triangles)
  {
    const Vector3D faceNormal = UnitOrZero(Cross(points[b] - points[a], points[c] - points[a]));
    for (const unsigned int corner : {a, b, c})
      normals[corner] += faceNormal;
  }
  for (Vector3D& normal : normals)
    normal = UnitOrZero(normal);
  return normals;
}

std::vector<double> MeanCurvatures(std::span<const Point3D> points, std::span<const Triangle> triangles)
{
  // The cotangent Laplacian over the Voronoi area (Meyer, Desbrun, Schroeder and Barr, 2003).
  std::vector<Vector3D> laplacians(points.size(), Vector3D(0.0));
  std::vector<double> areas(points.size(), 0.0);
  for (const Triangle& triangle : triangles)
  {
    for (std::size_t k = 0; k < 3; ++k)
    {
      const unsigned int from = triangle[k];
      const unsigned int to = triangle[(k + 1) % 3];
      const Point3D& apex = points[triangle[(k + 2) % 3]];
      const Vector3D u = points[from] - apex;
      const Vector3D v = points[to] - apex;
      const double twiceArea = Cross(u, v).GetNorm();
      if (twiceArea == 0.0)
        continue;

      const double cotangent = (u * v) / twiceArea;
      const Vector3D edge = points[from] - points[to];
      laplacians[from] += edge * cotangent;
      laplacians[to] -= edge * cotangent;
      for (const unsigned int end : {from, to})
        areas[end] += cotangent * edge.GetSquaredNorm() / 8.0;
    }
  }

  const std::vector<Vector3D> normals = PointNormals(points, triangles);
  std::vector<double> curvatures(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    curvatures[i] = areas[i] != 0.0 ? (laplacians[i] * normals[i]) / (4.0 * areas[i]) : 0.0;
  return curvatures;
}

double EnclosedVolume(std::span<const Point3D> points, std::span<const Triangle> triangles)
{
  // An apex on the surface avoids the cancellation that a far-away origin would bring.
  double sum = 0.0;
  for (const auto& [a, b, c] : triangles)
    sum += (points[a] - points[0]) * Cross(points[b] - points[0], points[c] - points[0]);
  return sum / 6.0;
}

} // namespace vesk
