#include "mesh/InteractiveTriangleMesh.h"

#include "platform/common/Error.h"

#include <cmath>

namespace itk
{

template <typename TPixel, typename TIndex, typename TCoordinate>
InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::InteractiveTriangleMesh() = default;

template <typename TPixel, typename TIndex, typename TCoordinate>
InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::~InteractiveTriangleMesh() = default;

template <typename TPixel, typename TIndex, typename TCoordinate>
auto InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::GetPointReference(TIndex pointId) -> PointType&
{
  return this->GetPoints()->ElementAt(pointId);
}

template <typename TPixel, typename TIndex, typename TCoordinate>
void InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::CollectNeighborhood(const Superclass* mesh, TIndex centre)
{
  m_Neighbourhood.clear();
  if (!mesh || !mesh->HasTables() || centre >= mesh->GetNumberOfPoints())
    VESK_THROW("A neighbourhood needs a point of a mesh whose cell links are built.");

  std::vector<bool> visited(mesh->GetNumberOfPoints());
  visited[centre] = true;
  m_Neighbourhood.push_back({centre, 0});
  for (std::size_t next = 0; next < m_Neighbourhood.size(); ++next)
  {
    const auto [point, ring] = m_Neighbourhood[next];
    if (ring >= m_InteractionRadius)
      break;
    for (const TIndex edge : mesh->GetPointEdges(point))
    {
      const TIndex other = mesh->GetOtherPoint(point, edge);
      if (!visited[other])
        m_Neighbourhood.push_back({other, ring + 1});
      visited[other] = true;
    }
  }
}

template <typename TPixel, typename TIndex, typename TCoordinate>
double InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::GetFalloff(int ring) const
{
  const double width = 0.5 * std::pow(1.25, m_InteractionRadius);
  const double widths = ring / width;
  return std::exp(-0.5 * widths * widths);
}

template <typename TPixel, typename TIndex, typename TCoordinate>
bool InteractiveTriangleMesh<TPixel, TIndex, TCoordinate>::DeformNeighborhood(const VectorType& displacement)
{
  for (const auto& [point, ring] : m_Neighbourhood)
    this->GetPoints()->CreateElementAt(point) += displacement * GetFalloff(ring);
  this->Modified();
  return true;
}

template class InteractiveTriangleMesh<float, unsigned int, double>;

} // namespace itk

namespace vesk
{

InteractiveMesh::Pointer MakeInteractiveMesh(const TriangleMesh& mesh)
{
  auto result = InteractiveMesh::New();
  result->SetTriangleMesh(mesh);
  result->BuildCellLinks();
  return result;
}

} // namespace vesk
