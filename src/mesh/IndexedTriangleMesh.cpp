#include "mesh/IndexedTriangleMesh.h"

#include "platform/common/Error.h"

#include <itkTriangleCell.h>

#include <algorithm>
#include <limits>

namespace itk
{

template <typename TPixel, typename TIndex, typename TCoordinate>
IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::IndexedTriangleMesh() = default;

template <typename TPixel, typename TIndex, typename TCoordinate>
IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::~IndexedTriangleMesh() = default;

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::SetTriangleMesh(const vesk::TriangleMesh& mesh)
{
  for (const vesk::Triangle& triangle : mesh.triangles)
  {
    if (std::ranges::max(triangle) >= mesh.points.size())
      VESK_THROW("A triangle names a point that the mesh does not have.");
  }

  this->Initialize();
  ClearTables();
  SetPositions(mesh.points);
  this->SetCells(Superclass::CellsContainer::New());
  for (std::size_t id = 0; id < mesh.triangles.size(); ++id)
  {
    typename Superclass::CellAutoPointer cell;
    cell.TakeOwnership(new TriangleCell<typename Superclass::CellType>);
    std::ranges::copy(mesh.triangles[id], cell->PointIdsBegin());
    this->SetCell(id, cell);
  }
}

template <typename TPixel, typename TIndex, typename TCoordinate>
vesk::TriangleMesh IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::GetTriangleMesh() const
{
  const auto positions = GetPositions();
  return {std::vector(positions.begin(), positions.end()), TriangleCells()};
}

template <typename TPixel, typename TIndex, typename TCoordinate>
auto IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::GetPositions() const -> std::span<const PointType>
{
  if (const auto* points = this->GetPoints())
    return points->CastToSTLConstContainer();
  return {};
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::SetPositions(std::span<const PointType> positions)
{
  auto* points = this->GetPoints();
  points->CastToSTLContainer().assign(positions.begin(), positions.end());
  points->Modified();
  this->Modified();
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::BuildCellLinks()
{
  ClearTables();
  m_PointEdges.resize(this->GetNumberOfPoints());
  if (this->GetCells())
  {
    // ITK's own pass dereferences empty slots of the cell container.
    const auto& cells = this->GetCells()->CastToSTLConstContainer();
    if (std::ranges::find(cells, nullptr) == cells.end())
      Superclass::BuildCellLinks();

    AddLineCellEdges();
    m_Faces = TriangleCells();
  }
  for (const auto& [a, b, c] : m_Faces)
  {
    AddOppositePoint(a, b, c);
    AddOppositePoint(b, c, a);
    AddOppositePoint(c, a, b);
  }
  BuildFaceTables();
}

template <typename TPixel, typename TIndex, typename TCoordinate>
int IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::GetOtherPoint(TIndex point, TIndex edge) const
{
  const MeshEdge& record = m_Edges[edge];
  if (record.first == static_cast<int>(point))
    return record.second;
  return record.second == static_cast<int>(point) ? record.first : MeshEdge::kNone;
}

template <typename TPixel, typename TIndex, typename TCoordinate>
int IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::FindEdge(TIndex a, TIndex b) const
{
  for (const TIndex edge : m_PointEdges[a])
  {
    if (GetOtherPoint(a, edge) == static_cast<int>(b))
      return edge;
  }
  return MeshEdge::kNone;
}

template <typename TPixel, typename TIndex, typename TCoordinate>
int IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::AddEdge(TIndex a, TIndex b)
{
  const TIndex id = m_Edges.size();
  m_Edges.push_back({static_cast<int>(a), static_cast<int>(b)});
  m_PointEdges[a].push_back(id);
  m_PointEdges[b].push_back(id);
  return id;
}

template <typename TPixel, typename TIndex, typename TCoordinate>
bool IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::FindClosestPoint(const PointType& point, TIndex& pointId) const
{
  const auto positions = GetPositions();
  double least = std::numeric_limits<double>::max();
  for (TIndex id = 0; id < positions.size() && least > 0.0; ++id)
  {
    const double distance = point.SquaredEuclideanDistanceTo(positions[id]);
    if (distance < least)
    {
      least = distance;
      pointId = id;
    }
  }
  return true;
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Number Of Edges: " << GetNumberOfEdges() << '\n';
  os << indent << "Number Of Faces: " << GetNumberOfFaces() << '\n';
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::ClearTables()
{
  m_Edges.clear();
  m_PointEdges.clear();
  m_Faces.clear();
  m_PointFaces.clear();
  m_FaceNeighbours.clear();
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::AddLineCellEdges()
{
  const auto& cells = this->GetCells()->CastToSTLConstContainer();
  const auto endOf = [&](std::size_t line, unsigned int end) -> TIndex {
    typename Superclass::CellIdentifier vertex = 0;
    if (!this->GetBoundaryAssignment(0, line, end, &vertex) || vertex >= cells.size() || !cells[vertex])
      VESK_THROW("Missing boundary information!");
    return *cells[vertex]->PointIdsBegin();
  };

  for (std::size_t id = 0; id < cells.size(); ++id)
  {
    if (cells[id] && cells[id]->GetType() == CellGeometryEnum::LINE_CELL)
      FindOrAddEdge(endOf(id, 0), endOf(id, 1));
  }
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::AddOppositePoint(TIndex a, TIndex b, TIndex opposite)
{
  MeshEdge& edge = m_Edges[FindOrAddEdge(a, b)];
  const int point = static_cast<int>(opposite);
  if (edge.firstOpposite == MeshEdge::kNone || edge.firstOpposite == point)
    edge.firstOpposite = point;
  else if (edge.secondOpposite == MeshEdge::kNone || edge.secondOpposite == point)
    edge.secondOpposite = point;
  else
    VESK_THROW("Mesh geometry is non-manifold!");
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::BuildFaceTables()
{
  m_PointFaces.resize(this->GetNumberOfPoints());
  for (TIndex face = 0; face < m_Faces.size(); ++face)
  {
    for (const TIndex point : m_Faces[face])
      m_PointFaces[point].push_back(face);
  }

  m_FaceNeighbours.resize(m_Faces.size());
  for (TIndex face = 0; face < m_Faces.size(); ++face)
  {
    for (const TIndex point : m_Faces[face])
      std::ranges::remove_copy(m_PointFaces[point], std::back_inserter(m_FaceNeighbours[face]), face);
  }
}

template <typename TPixel, typename TIndex, typename TCoordinate>
int IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::FindOrAddEdge(TIndex a, TIndex b)
{
  const int edge = FindEdge(a, b);
  return edge != MeshEdge::kNone ? edge : AddEdge(a, b);
}

template <typename TPixel, typename TIndex, typename TCoordinate>
auto IndexedTriangleMesh<TPixel, TIndex, TCoordinate>::TriangleCells() const -> std::vector<Face>
{
  std::vector<Face> faces;
  if (!this->GetCells())
    return faces;
  for (const auto* cell : this->GetCells()->CastToSTLConstContainer())
  {
    if (cell && cell->GetType() == CellGeometryEnum::TRIANGLE_CELL)
      std::copy_n(cell->PointIdsBegin(), 3, faces.emplace_back().begin());
  }
  return faces;
}

template class Mesh<float, 3, TriangleMeshTraits<float, double>>;
template class IndexedTriangleMesh<float, unsigned int, double>;

} // namespace itk
