#pragma once

#include "vessels/skeleton/BranchingCluster.h"
#include "vessels/skeleton/Neighbourhood.h"

#include <deque>

/// The voxels to which a walk may go on, each with the id of the vessel that has taken it already, if one has. An index
/// out of range throws `std::runtime_error`.
class VisitableNeighbours
{
public:
  static constexpr int kUnvisited = ShortVectorToLongMap::kAbsent;

  void add(ShortVector voxel, int id) { m_Entries.push_back({voxel, id}); }

  int size() const { return static_cast<int>(m_Entries.size()); }
  ShortVector getNeighbour(int index) const { return at(index).voxel; }
  int getId(int index) const { return at(index).id; }
  bool isVisited(int index) const { return getId(index) != kUnvisited; }

private:
  struct Entry
  {
    ShortVector voxel;
    int id;
  };

  const Entry& at(int index) const;

  std::vector<Entry> m_Entries;
};

/// Makes a skeleton walkable. It labels the voxels in the volume itself, and reduces each clump of branch points to a
/// tree when a walk first reaches it, so that only true loops remain.
///
/// The volume and the distances must outlive it. All failures are thrown as `std::runtime_error`.
class PathFinder
{
public:
  enum Label : std::uint8_t
  {
    UNLABELED = 1,
    ENDPOINT = 2,    ///< at most one neighbour
    EDGEPOINT = 3,   ///< two neighbours
    EXITPOINT = 4,   ///< an end or edge point that touches a branch point
    BRANCHPOINT = 5, ///< three or more neighbours
  };

  // With a `start`, the walk begins at getNextEdgeVoxel() of it, and only that component is labelled unless `labelAll`
  // is set. With null, it begins at the thickest end or edge point of the largest component.

  PathFinder(SkeletonVolume* skeleton, const DistanceVolume* distanceField, const ShortVector* start, bool labelAll);
  PathFinder(SkeletonVolume* skeleton, const BorderVoxelHashMap* distanceValues, const ShortVector* start,
             bool labelAll);

  /// False for an empty skeleton.
  bool hasStartPoint() const { return m_StartPoint.has_value(); }
  ShortVector getStartPoint() const { return m_StartPoint.value_or(ShortVector()); }

  /// Distance to the background. Fails for a voxel that the distance values lack.
  float getDistanceValue(ShortVector voxel) const;

  /// The nearest voxel with one or two neighbours, searched in growing cubes. Fails when there is none.
  ShortVector getNextEdgeVoxel(ShortVector voxel) const;

  /// An earlier mark stays.
  void setVisited(ShortVector voxel, int id) { m_Visited.insert(voxel, id); }

  /// Where a walk may go from a labelled voxel, except to voxels visited under one of the two ids.
  VisitableNeighbours getUnvisitedNeighbours(ShortVector voxel, int excludedId, int otherExcludedId);

  /// Labels another skeleton as construction does, from the present start point if there is one, and begins a new walk.
  void labelSkeleton(SkeletonVolume* skeleton);

  /// The reduced cluster that holds a branch point, grown from it unless it has one. Fails for any other voxel.
  BranchingCluster& growBranchingCluster(ShortVector seed);

private:
  struct Component
  {
    std::size_t size = 0;
    ShortVector thickestVoxel;
  };

  Component labelComponent(ShortVector seed);
  void markExitPoints(ShortVector seed);

  ShortVectorList getReachableNeighbours(ShortVector voxel);
  ShortVectorList getNeighboursAlongLine(ShortVector voxel, Label label);
  BranchingCluster* findCluster(ShortVector branchPoint);
  void addEdgesOfBranchPoint(BranchingCluster& cluster, ShortVector branchPoint) const;

  SkeletonVolume* m_Skeleton;
  const DistanceVolume* m_DistanceField = nullptr;
  const BorderVoxelHashMap* m_DistanceValues = nullptr;
  bool m_LabelAll;
  std::optional<ShortVector> m_StartPoint;
  std::deque<BranchingCluster> m_Clusters;
  ShortVectorToLongMap m_ClusterOfBranchPoint;
  ShortVectorToLongMap m_Visited;
};
