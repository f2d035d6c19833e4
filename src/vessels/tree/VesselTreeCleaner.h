#pragma once

#include "vessels/tree/VesselTree.h"

class VesselTreeCleaner
{
public:
  virtual ~VesselTreeCleaner() = default;

  /// Works in place.
  virtual void clean(const ArVesselTree& tree) = 0;
};

/// Removes the side branches that thinning makes of bumps on a vessel's wall, and then merges chains.
///
/// With r the radius at the end of a vessel and t the threshold, a branch that leaves it is removed with all its
/// descendants unless one of their points lies r / (1 − t) or more from that end.
class RelevanceVesselTreeCleaner : public VesselTreeCleaner
{
public:
  /// With `checkConnectedVessels`, a branch also stays when it runs into a vessel outside itself.
  RelevanceVesselTreeCleaner(float relevanceThreshold, bool checkConnectedVessels);

  void clean(const ArVesselTree& tree) override;

  /// Appends every only child to its parent. The child's id and properties are lost, and connected ids that name it are
  /// left as they are.
  virtual void mergeChains(const ArVesselTree& tree);

private:
  bool isIrrelevant(const VesselNode& branch, const VesselPoint& origin) const;

  float m_RelevanceThreshold;
  bool m_CheckConnectedVessels;
};
