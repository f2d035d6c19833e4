#pragma once

#include "mesh/MeshUtil.h"
#include "platform/data/Surface.h"

#include <optional>

namespace vesk
{

/// The user's hold on one vertex of a surface: the vertex follows the pointer, and its surroundings follow the vertex.
/// The mesh is the surface's first time step, in the surface's index coordinates; both are kept alive.
class SurfaceDrag
{
public:
  /// In index units: how far from the nearest vertex a press may lie.
  static constexpr double kReach = 10;

  /// From where the first move is measured.
  enum class Grip
  {
    Vertex, ///< the vertex jumps to the pointer
    Pointer ///< the vertex keeps its distance from the pointer
  };

  /// Takes hold of the vertex nearest to `pointer`, a world position, and of `rings` rings of edges around it. Empty,
  /// with a warning in the log, when the mesh is null or has no points, or the vertex is out of reach. Throws when the
  /// mesh's tables are not built.
  static std::optional<SurfaceDrag> Begin(Surface& surface, InteractiveMesh* mesh, const Point3D& pointer, int rings,
                                          Grip grip);

  void SetRadius(int rings);

  /// Goes on with the same vertex and radius in another mesh. Throws, and keeps the old one, when it lacks that vertex.
  void SetMesh(InteractiveMesh& mesh);

  /// Deforms the mesh, and gives it to the surface as new polygons with the accessor's point scalars.
  void MoveTo(const Point3D& pointer, ScalarAccessor scalars = nullptr);

  Surface* GetSurface() const { return m_Surface; }
  InteractiveMesh* GetMesh() const { return m_Mesh; }

private:
  SurfaceDrag() = default;

  Surface::Pointer m_Surface;
  InteractiveMesh::Pointer m_Mesh;
  unsigned m_ClosestPointId = 0;
  Point3D m_LastWorldPosition;
};

} // namespace vesk
