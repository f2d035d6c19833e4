#pragma once

#include "vessels/skeleton/PathFinder.h"
#include "vessels/tree/VesselTree.h"

/// Builds the vessel tree of one component of a skeleton, whose volume it labels (see PathFinder, also for `start`).
///
/// A point is its voxel's index times the spacing. Its diameter is twice the distance to the nearest background voxel
/// less one spacing, which is typically a voxel short of the truth. All failures are thrown as
/// `std::runtime_error`.
class TreeExtractor
{
public:
  virtual ~TreeExtractor() = default;

  /// With the distances of the skeletal voxels, less the smallest spacing.
  virtual void getTree(ArVesselTree& tree, SkeletonVolume* skeleton, const DistancePointList* skeletalVoxels,
                       const Point3D* start = nullptr) = 0;

  /// With the distances of a field, less the spacing along x.
  virtual void getTreeDF(ArVesselTree& tree, SkeletonVolume* skeleton, const DistanceVolume* distanceField,
                         const Point3D* start = nullptr) = 0;
};

/// A vessel that has been found but not yet followed.
class PriorityVessel
{
public:
  PriorityVessel(ArVesselTree vessel, float priority, int firstId, int secondId)
    : m_Vessel(std::move(vessel)), m_Priority(priority), m_FirstId(firstId), m_SecondId(secondId)
  {}

  /// A view whose root is the vessel.
  const ArVesselTree& getVessel() const { return m_Vessel; }
  float getPriority() const { return m_Priority; }
  /// The vessel's own id.
  int getFirstId() const { return m_FirstId; }
  /// The id of its parent.
  int getSecondId() const { return m_SecondId; }

private:
  ArVesselTree m_Vessel;
  float m_Priority;
  int m_FirstId;
  int m_SecondId;
};

using VesselPriorityQueue = PriorityQueue<PriorityVessel>;

/// Follows the vessel that leaves the thickest branching first, so that a loop is cut in its thinner part: the vessel
/// that arrives there last ends, with the other's id as its connected id.
///
/// Ids count from 1 in the order of discovery. A start in mid-vessel gives a root of one point with two children.
class BreadthFirstTreeExtractor : public TreeExtractor
{
public:
  void getTree(ArVesselTree& tree, SkeletonVolume* skeleton, const DistancePointList* skeletalVoxels,
               const Point3D* start = nullptr) override;
  void getTreeDF(ArVesselTree& tree, SkeletonVolume* skeleton, const DistanceVolume* distanceField,
                 const Point3D* start = nullptr) override;
};
