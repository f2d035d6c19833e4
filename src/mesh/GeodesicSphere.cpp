#include "mesh/GeodesicSphere.h"

#include "platform/common/Error.h"

#include <map>
#include <numbers>

namespace vesk
{
namespace
{

Point3D OnUnitSphere(const Vector3D& direction)
{
  return Point3D(0.0) + direction / direction.GetNorm();
}

TriangleMesh Icosahedron()
{
  constexpr double t = std::numbers::phi;
  constexpr double kCorners[12][3] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  TriangleMesh mesh;
  for (const auto& corner : kCorners)
    mesh.points.push_back(OnUnitSphere(Vector3D(corner)));
  mesh.triangles = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  return mesh;
}

/// Cuts every triangle of a unit sphere into `parts`² triangles and projects the new points onto the sphere.
TriangleMesh Subdivide(const TriangleMesh& coarse, unsigned int parts)
{
  // A point is named by the coarse points that it mixes and their whole-number weights. Triangles that share an edge
  // thus share the points on it, without any comparison of coordinates.
  using Mixture = std::map<unsigned int, unsigned int>;
  std::map<Mixture, unsigned int> ids;
  TriangleMesh fine{coarse.points, {}};
  for (unsigned int id = 0; id < coarse.points.size(); ++id)
    ids[Mixture{{id, parts}}] = id;

  const auto pointAt = [&](const Triangle& corners, unsigned int i, unsigned int j) {
    Mixture mixture{{corners[0], parts - i - j}, {corners[1], i}, {corners[2], j}};
    std::erase_if(mixture, [](const auto& share) { return share.second == 0; });
    const auto [entry, isNew] = ids.try_emplace(mixture, fine.points.size());
    if (isNew)
    {
      Vector3D sum(0.0);
      for (const auto& [id, weight] : mixture)
        sum += coarse.points[id].GetVectorFromOrigin() * static_cast<double>(weight);
      fine.points.push_back(OnUnitSphere(sum));
    }
    return entry->second;
  };

  for (const Triangle& face : coarse.triangles)
  {
    for (unsigned int i = 0; i < parts; ++i)
    {
      for (unsigned int j = 0; i + j < parts; ++j)
      {
        fine.triangles.push_back({pointAt(face, i, j), pointAt(face, i + 1, j), pointAt(face, i, j + 1)});
        if (i + j + 1 < parts)
          fine.triangles.push_back({pointAt(face, i + 1, j), pointAt(face, i + 1, j + 1), pointAt(face, i, j + 1)});
      }
    }
  }
  return fine;
}

} // namespace

TriangleMesh GeodesicSphere(unsigned int frequency)
{
  if (frequency == 0)
    VESK_THROW_FROM("GeodesicSphere", "A geodesic sphere needs a frequency of at least 1.");
  return Subdivide(Icosahedron(), frequency);
}

TriangleMesh HalvedGeodesicSphere(unsigned int depth)
{
  TriangleMesh sphere = Icosahedron();
  for (unsigned int round = 0; round < depth; ++round)
    sphere = Subdivide(sphere, 2);
  return sphere;
}

} // namespace vesk
