#pragma once

#include "cardiac/simplex/VUBSimplexMeshGeometry.h"
#include "platform/common/Object.h"

#include <itkDefaultDynamicMeshTraits.h>
#include <itkMesh.h>

#include <vector>

// ITK has an itk::SimplexMesh of its own, with another record type.
namespace itk::cardiac
{

/// A closed surface on which every vertex has three neighbours. Whoever builds one adds the points, and for each point
/// a record made with `new` that names its neighbours.
class SimplexMesh : public Mesh<float, 3, DefaultDynamicMeshTraits<double, 3, 3, double, double, double>>
{
public:
  VESK_CLASS(SimplexMesh, Mesh<float, 3, MeshTraits>);
  VESK_NEW();

  using GeometryMapType = MapContainer<unsigned long, VUBSimplexMeshGeometry*>;
  using NeighborListType = std::vector<PointIdentifier>;

  /// The records by vertex id. The mesh deletes those that are in its map when it is destroyed.
  itkSetObjectMacro(GeometryData, GeometryMapType);
  virtual GeometryMapType::Pointer GetGeometryData() const { return m_GeometryData; }

  /// The first free cell id.
  itkSetMacro(LastCellId, unsigned int);
  itkGetConstMacro(LastCellId, unsigned int);

  /// Lists the vertices within radius + 1 edges of a vertex, depth first. Without a list it returns a new one, which
  /// the caller deletes and which does not hold the vertex itself. With a list it appends what that lacks, the vertex
  /// included if the walk comes back to it. Every vertex reached needs a record.
  NeighborListType* GetNeighbors(PointIdentifier vertex, unsigned int radius, NeighborListType* list = nullptr) const;

  /// The vertices of `GetNeighbors`, for callers that need no order.
  VUBSimplexMeshGeometry::NeighborSetType GetNeighborSet(PointIdentifier vertex, unsigned int radius) const;

  double GetPhi(PointIdentifier vertex) const { return Record(vertex).phi; }

  /// Throws unless `data` is a simplex mesh.
  void CopyInformation(const DataObject* data) override;

protected:
  SimplexMesh();
  ~SimplexMesh() override;

  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  const VUBSimplexMeshGeometry& Record(PointIdentifier vertex) const;

  GeometryMapType::Pointer m_GeometryData = GeometryMapType::New();
  unsigned int m_LastCellId = 0;
};

} // namespace itk::cardiac
