#include "mesh/TriangleMesh.h"

namespace vesk
{
namespace
{

MeshVector UnitOrZero(const MeshVector& vector)
{
  const double length = vector.GetNorm();
  return length > 0.0 ? vector / length : vector;
}

} // namespace

std::vector<MeshVector> PointNormals(std::span<const MeshPoint> points, std::span<const Triangle> triangles)
{
  std::vector<MeshVector> normals(points.size(), MeshVector(0.0));
  for (const auto& [a, b, c] : triangles)
  {
    const MeshVector faceNormal = UnitOrZero(itk::CrossProduct(points[b] - points[a], points[c] - points[a]));
    for (const unsigned int corner : {a, b, c})
      normals[corner] += faceNormal;
  }
  for (MeshVector& normal : normals)
    normal = UnitOrZero(normal);
  return normals;
}

std::vector<double> MeanCurvatures(std::span<const MeshPoint> points, std::span<const Triangle> triangles)
{
  // The cotangent Laplacian over the Voronoi area (Meyer, Desbrun, Schroeder and Barr, 2003).
  std::vector<MeshVector> laplacians(points.size(), MeshVector(0.0));
  std::vector<double> areas(points.size(), 0.0);
  for (const Triangle& triangle : triangles)
  {
    for (std::size_t k = 0; k < 3; ++k)
    {
      const unsigned int from = triangle[k];
      const unsigned int to = triangle[(k + 1) % 3];
      const MeshPoint& apex = points[triangle[(k + 2) % 3]];
      const MeshVector u = points[from] - apex;
      const MeshVector v = points[to] - apex;
      const double twiceArea = itk::CrossProduct(u, v).GetNorm();
      if (twiceArea == 0.0)
        continue;

      const double cotangent = (u * v) / twiceArea;
      const MeshVector edge = points[from] - points[to];
      laplacians[from] += edge * cotangent;
      laplacians[to] -= edge * cotangent;
      for (const unsigned int end : {from, to})
        areas[end] += cotangent * edge.GetSquaredNorm() / 8.0;
    }
  }

  const std::vector<MeshVector> normals = PointNormals(points, triangles);
  std::vector<double> curvatures(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    curvatures[i] = areas[i] != 0.0 ? (laplacians[i] * normals[i]) / (4.0 * areas[i]) : 0.0;
  return curvatures;
}

double EnclosedVolume(std::span<const MeshPoint> points, std::span<const Triangle> triangles)
{
  // An apex on the surface avoids the cancellation that a far-away origin would bring.
  double sum = 0.0;
  for (const auto& [a, b, c] : triangles)
    sum += (points[a] - points[0]) * itk::CrossProduct(points[b] - points[0], points[c] - points[0]);
  return sum / 6.0;
}

} // namespace vesk
