#pragma once

#include "cardiac/simplex/SimplexMesh.h"

#include <map>
#include <optional>
#include <vector>

/// Simplex meshes by number, and the spacing that pairs of them are to keep.
///
/// A copy shares its contents with the original: what is added to one shows in the other.
class SimplexMeshEnsemble
{
public:
  using MeshType = itk::cardiac::SimplexMesh;
  using PointType = MeshType::PointType;

  /// How the first mesh keeps its distance from the second. (a, b) and (b, a) are different dependencies.
  struct Dependency
  {
    int id = 0;
    int first = 0;
    int second = 0;
    double distance = 0.0;  ///< millimetres
    double tolerance = 0.0; ///< the larger, the weaker the force near the distance
    int relationship = 0;
  };

  /// Relationships that confine a coupling force. With any other number it acts at every vertex.
  static constexpr int kWhereFacingAlike = 0;  ///< where the two normals agree; confines the balloon force only
  static constexpr int kWherePartnerAhead = 1; ///< where the normal points towards the partner

  /// Replaces the mesh with this id, and detaches the new one from its pipeline. Throws for a null mesh.
  void AddSimplexMesh(int id, MeshType::Pointer mesh);
  /// Also removes every dependency that names the mesh.
  void RemoveSimplexMesh(int id);
  /// Null for an unknown id.
  MeshType::Pointer GetSimplexMesh(int id) const;
  /// The mean of the vertices as they were when the mesh was added. Empty for an unknown id or a mesh without points.
  std::optional<PointType> GetSimplexCenter(int id) const;
  const std::map<int, MeshType::Pointer>& GetSimplexMeshes() const { return m_Meshes->CastToSTLConstContainer(); }

  /// A pair needs all three values. A new pair gets the largest dependency id so far plus 1, and the first gets 1.
  void SetDistanceBetween(int first, int second, double distance);
  void SetToleranceBetween(int first, int second, double tolerance);
  void SetRelationshipBetween(int first, int second, int relationship);
  void RemoveDependency(int id);
  /// In the order of their ids. Throws if one lacks any of its three values.
  std::vector<Dependency> GetDependencies() const;

private:
  template <typename TValue>
  using Map = itk::MapContainer<int, TValue>;
  using MeshPair = itk::Vector<int, 2>;

  int FindOrAddDependency(int first, int second);

  Map<MeshType::Pointer>::Pointer m_Meshes = Map<MeshType::Pointer>::New();
  Map<PointType>::Pointer m_Centers = Map<PointType>::New();
  Map<MeshPair>::Pointer m_Dependencies = Map<MeshPair>::New();
  Map<double>::Pointer m_Distances = Map<double>::New();
  Map<double>::Pointer m_Tolerances = Map<double>::New();
  Map<int>::Pointer m_Relationships = Map<int>::New();
};
