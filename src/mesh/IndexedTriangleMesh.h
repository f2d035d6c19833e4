#pragma once

#include "mesh/TriangleMesh.h"
#include "platform/common/Object.h"

#include <itkMesh.h>

namespace itk
{

/// An undirected edge, with the third point of each triangle on it.
struct MeshEdge
{
  static constexpr int kNone = -1;

  int first;
  int second;
  int firstOpposite = kNone;
  int secondOpposite = kNone; ///< stays `kNone` on the border of an open surface
};

template <typename TPixel, typename TCoordinate>
using TriangleMeshTraits = DefaultStaticMeshTraits<TPixel, 3, 2, TCoordinate, TCoordinate, TPixel>;

/// An ITK triangle mesh that also knows its edges and what touches what.
///
/// The tables are empty until `BuildCellLinks` has run. Moving points keeps them valid; changing cells does not.
/// Ids are not checked against their range.
template <typename TPixel, typename TIndex, typename TCoordinate>
class IndexedTriangleMesh : public Mesh<TPixel, 3, TriangleMeshTraits<TPixel, TCoordinate>>
{
public:
  VESK_CLASS(IndexedTriangleMesh, Mesh<TPixel, 3, TriangleMeshTraits<TPixel, TCoordinate>>);
  VESK_NEW();

  using PointType = typename Superclass::PointType;
  using Face = std::array<TIndex, 3>;
  using IdList = std::vector<TIndex>;

  /// Replaces all points and cells and empties the tables. Throws when a triangle names a point that is not there.
  void SetTriangleMesh(const vesk::TriangleMesh& mesh);

  /// A copy of the points and the triangle cells; needs no tables.
  vesk::TriangleMesh GetTriangleMesh() const;

  /// The points in id order; valid until points are added or replaced.
  std::span<const PointType> GetPositions() const;

  /// Makes `positions` the points of the mesh and keeps the cells.
  void SetPositions(std::span<const PointType> positions);

  /// Builds ITK's point-to-cell links and the tables. Edges are numbered as they are met, those of line cells first.
  /// Throws "Missing boundary information!" for a line cell without vertex cells assigned to its ends, and
  /// "Mesh geometry is non-manifold!" for an edge with three different opposite points.
  void BuildCellLinks();

  TIndex GetNumberOfEdges() const { return m_Edges.size(); }
  TIndex GetNumberOfFaces() const { return m_Faces.size(); }
  const std::vector<MeshEdge>& GetEdges() const { return m_Edges; }
  const std::vector<Face>& GetFaces() const { return m_Faces; }
  const IdList& GetPointEdges(TIndex point) const { return m_PointEdges[point]; }
  const IdList& GetPointFaces(TIndex point) const { return m_PointFaces[point]; }

  /// The other faces, once for each point that they share with this one: a neighbour across an edge comes twice.
  const IdList& GetFaceNeighbours(TIndex face) const { return m_FaceNeighbours[face]; }

  /// Whether the tables have been built for the present number of points.
  bool HasTables() const { return m_PointFaces.size() == this->GetNumberOfPoints(); }

  /// The other end of the edge, or -1 when the point is not one of its ends.
  int GetOtherPoint(TIndex point, TIndex edge) const;

  /// The id of the edge between two points, or -1.
  int FindEdge(TIndex a, TIndex b) const;

  /// Appends an edge without opposite points and returns its id.
  int AddEdge(TIndex a, TIndex b);

  /// Writes the id of the nearest point, the lowest among equally near ones. Always true; a mesh without points
  /// leaves `pointId` as it was.
  bool FindClosestPoint(const PointType& point, TIndex& pointId) const;

protected:
  IndexedTriangleMesh();
  ~IndexedTriangleMesh() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  void ClearTables();
  void AddLineCellEdges();
  void AddOppositePoint(TIndex a, TIndex b, TIndex opposite);
  void BuildFaceTables();
  int FindOrAddEdge(TIndex a, TIndex b);
  std::vector<Face> TriangleCells() const;

  std::vector<MeshEdge> m_Edges;
  std::vector<IdList> m_PointEdges;
  std::vector<Face> m_Faces;
  std::vector<IdList> m_PointFaces;
  std::vector<IdList> m_FaceNeighbours;
};

extern template class Mesh<float, 3, TriangleMeshTraits<float, double>>;
extern template class IndexedTriangleMesh<float, unsigned int, double>;

} // namespace itk

namespace vesk
{

using IndexedMesh = itk::IndexedTriangleMesh<float, unsigned int, double>;

} // namespace vesk
