#pragma once

#include <itkCovariantVector.h>
#include <itkIntTypes.h>
#include <itkPoint.h>

#include <array>
#include <memory>
#include <set>

namespace itk
{

/// What a simplex mesh knows about one vertex: its three neighbours, the local shape, and the forces on it. Lengths
/// and forces are in world millimetres, a force being the move that it asks for in one iteration.
struct VUBSimplexMeshGeometry
{
  using PointType = Point<double, 3>;
  using VectorType = Vector<double, 3>;
  using CovariantVectorType = CovariantVector<double, 3>;
  using NeighborSetType = std::set<IdentifierType>;

  static constexpr IdentifierType kNoNeighbor = 4294967295;
  static constexpr double kThird = 1.0 / 3.0;

  /// Computes `circleRadius`, `circleCenter` and `sphereRadius` from `neighbors` and `pos`. Neighbours on one line give
  /// a circle that is not finite. A vertex in the plane of its neighbours gives a finite sphere radius of no meaning.
  void ComputeGeometry();

  /// In the order A, B, C for which (B - A) x (C - A) points outward.
  std::array<IdentifierType, 3> neighborIndices{kNoNeighbor, kNoNeighbor, kNoNeighbor};
  std::array<PointType, 3> neighbors{PointType(0.0), PointType(0.0), PointType(0.0)};

  PointType pos{0.0};
  PointType oldPos{0.0};              ///< before the last move
  PointType eps{kThird};              ///< barycentric coordinates of the vertex's foot in the plane of its neighbours
  PointType referenceMetrics{kThird}; ///< the value of `eps` at rest
  CovariantVectorType normal{0.0};    ///< unit normal of the plane of the neighbours

  PointType circleCenter{0.0}; ///< of the circle through the neighbours
  double circleRadius = 0.0;
  double sphereRadius = 0.0;     ///< of the sphere through the vertex and its neighbours
  double distance = 0.0;         ///< from `circleCenter` to the vertex's foot
  double phi = 0.0;              ///< simplex angle in radians, negative where the surface is convex
  double meanCurvature = kThird; ///< |sin(phi)| / circleRadius

  VectorType internalForce{0.0};  ///< keeps the shape
  VectorType externalForce{0.0};  ///< from the images
  VectorType speedForce{0.0};     ///< from the speed image, along the normal
  VectorType repulsionForce{0.0}; ///< from the other meshes of the ensemble
  VectorType attractorForce{0.0}; ///< sum of this iteration's attractor pulls
  unsigned int attractorForceCount = 0;

  std::shared_ptr<const NeighborSetType> neighborSet;          ///< the vertices with which this one moves and bends
  std::shared_ptr<const NeighborSetType> attractorNeighborSet; ///< the vertices that share a pull on this one
  int rigidityFlag = 1;                                        ///< below 1: a wide `neighborSet`
};

} // namespace itk
