#pragma once

#include "mesh/IndexedTriangleMesh.h"

namespace itk
{

/// A triangle mesh in which the user drags one point and its surroundings follow with a Gaussian falloff.
template <typename TPixel, typename TIndex, typename TCoordinate>
class InteractiveTriangleMesh : public IndexedTriangleMesh<TPixel, TIndex, TCoordinate>
{
public:
  VESK_CLASS(InteractiveTriangleMesh, IndexedTriangleMesh<TPixel, TIndex, TCoordinate>);
  VESK_NEW();

  using PointType = typename Superclass::PointType;
  using VectorType = typename PointType::VectorType;

  struct Neighbour
  {
    TIndex point;
    int ring; ///< number of edges between the point and the centre
  };

  /// Size of the neighbourhood in edge rings; also sets the width of the falloff.
  itkGetConstMacro(InteractionRadius, int);
  itkSetMacro(InteractionRadius, int);

  PointType& GetPointReference(TIndex pointId);

  /// Collects the points within the interaction radius of `centre`, nearer rings first, along the edges of `mesh`
  /// (usually this mesh). Throws when that mesh has no such point or no tables.
  void CollectNeighborhood(const Superclass* mesh, TIndex centre);

  const std::vector<Neighbour>& GetNeighborhood() const { return m_Neighbourhood; }

  /// The share of a drag that a point on this ring follows: a Gaussian of width 0.5 · 1.25^radius rings.
  double GetFalloff(int ring) const;

  /// Moves each point of the last collected neighbourhood by its share of the displacement. Always true.
  bool DeformNeighborhood(const VectorType& displacement);

protected:
  InteractiveTriangleMesh();
  ~InteractiveTriangleMesh() override;

private:
  int m_InteractionRadius = 5;
  std::vector<Neighbour> m_Neighbourhood;
};

extern template class InteractiveTriangleMesh<float, unsigned int, double>;

} // namespace itk

namespace vesk
{

using InteractiveMesh = itk::InteractiveTriangleMesh<float, unsigned int, double>;

/// A mesh of these points and triangles with its tables built. Throws when the surface is not a manifold.
InteractiveMesh::Pointer MakeInteractiveMesh(const TriangleMesh& mesh);

} // namespace vesk
