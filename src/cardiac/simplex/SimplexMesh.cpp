#include "cardiac/simplex/SimplexMesh.h"

#include "platform/common/Error.h"

#include <typeinfo>
#include <utility>

namespace itk::cardiac
{

SimplexMesh::SimplexMesh() = default;

SimplexMesh::~SimplexMesh()
{
  if (!m_GeometryData)
    return;
  for (const auto& [vertex, record] : m_GeometryData->CastToSTLContainer())
    delete record;
  m_GeometryData->Initialize();
}

SimplexMesh::NeighborListType* SimplexMesh::GetNeighbors(PointIdentifier vertex, unsigned int radius,
                                                         NeighborListType* list) const
{
  if (!list)
  {
    auto ring = std::make_unique<NeighborListType>();
    std::erase(*GetNeighbors(vertex, radius, ring.get()), vertex);
    return ring.release();
  }

  std::set<PointIdentifier> listed(list->begin(), list->end());
  // A second visit with the same radius finds nothing new, and without this the visits number 3^radius.
  std::set<std::pair<PointIdentifier, unsigned int>> visited;
  const auto visit = [&](const auto& recurse, PointIdentifier from, unsigned int remaining) -> void {
    if (!visited.emplace(from, remaining).second)
      return;
    const auto& neighbors = Record(from).neighborIndices;
    for (const PointIdentifier neighbor : neighbors)
      if (listed.insert(neighbor).second)
        list->push_back(neighbor);
    if (remaining > 0)
      for (const PointIdentifier neighbor : neighbors)
        recurse(recurse, neighbor, remaining - 1);
  };
  visit(visit, vertex, radius);
  return list;
}

VUBSimplexMeshGeometry::NeighborSetType SimplexMesh::GetNeighborSet(PointIdentifier vertex, unsigned int radius) const
{
  VUBSimplexMeshGeometry::NeighborSetType reached{vertex};
  NeighborListType front{vertex};
  for (unsigned int step = 0; step <= radius && !front.empty(); ++step)
  {
    NeighborListType next;
    for (const PointIdentifier from : front)
      for (const PointIdentifier neighbor : Record(from).neighborIndices)
        if (reached.insert(neighbor).second)
          next.push_back(neighbor);
    front = std::move(next);
  }
  reached.erase(vertex);
  return reached;
}

void SimplexMesh::CopyInformation(const DataObject* data)
{
  Superclass::CopyInformation(data);
  if (!dynamic_cast<const Self*>(data))
    VESK_THROW("itk::Mesh::CopyInformation() cannot cast " << typeid(data).name() << " to " << typeid(Self*).name());
}

void SimplexMesh::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  if (!GetCells())
  {
    os << indent << "No Cells !\n";
    return;
  }

  os << indent << "Cells Point Ids:\n";
  for (const auto& [id, cell] : GetCells()->CastToSTLConstContainer())
  {
    os << indent << "cell id: " << id << ", point ids: ";
    for (auto point = cell->PointIdsBegin(); point != cell->PointIdsEnd(); ++point)
      os << *point << '-';
    os << '\n';
  }
}

const VUBSimplexMeshGeometry& SimplexMesh::Record(PointIdentifier vertex) const
{
  return *m_GeometryData->CastToSTLConstContainer().at(vertex);
}

} // namespace itk::cardiac
