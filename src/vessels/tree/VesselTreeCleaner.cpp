#include "vessels/tree/VesselTreeCleaner.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{

/// 0 on the wall of the parent vessel, approaching 1 far from it.
double relevance(const VesselPoint& point, const VesselPoint& origin)
{
  const float dx = point.x - origin.x;
  const float dy = point.y - origin.y;
  const float dz = point.z - origin.z;
  const float radius = origin.diameter * 0.5f;
  return 1.0 - radius / std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool reachesRelevance(const VesselNode& branch, const VesselPoint& origin, float threshold)
{
  for (const VesselNode* node = &branch; node; node = node->nextInPreorder(&branch))
  {
    const Vessel& vessel = *node->getData();
    for (int i = 1; i < vessel.GetNumberOfPoints(); ++i)
      if (relevance(vessel.GetPoint(i), origin) >= threshold)
        return true;
  }
  return false;
}

bool runsIntoOtherBranch(const VesselNode& branch)
{
  const std::vector<Vessel*> vessels = VesselTreeTools::Vessels(branch);
  std::unordered_set<int> ids;
  for (const Vessel* vessel : vessels)
    ids.insert(vessel->GetId());
  return std::ranges::any_of(
    vessels, [&](const Vessel* vessel) { return vessel->HasConnectedId() && !ids.contains(vessel->GetConnectedId()); });
}

bool hasOnlyChild(const VesselNode& node)
{
  return node.hasChildren() && !node.firstChild()->nextSibling();
}

void absorbOnlyChild(VesselNode& node)
{
  const VesselNode::Owner child = node.removeChild(node.firstChild());
  Vessel& vessel = *node.getData();
  const Vessel& continuation = *child->getData();
  for (int i = 1, count = continuation.GetNumberOfPoints(); i < count; ++i)
    vessel.AddPoint(continuation.GetPoint(i));
  if (continuation.HasConnectedId())
    vessel.SetConnectedId(continuation.GetConnectedId());
  for (VesselNode::Owner& grandchild : child->takeChildren())
    node.addChild(std::move(grandchild));
}

} // namespace

RelevanceVesselTreeCleaner::RelevanceVesselTreeCleaner(float relevanceThreshold, bool checkConnectedVessels)
  : m_RelevanceThreshold(relevanceThreshold), m_CheckConnectedVessels(checkConnectedVessels)
{}

void RelevanceVesselTreeCleaner::clean(const ArVesselTree& tree)
{
  VesselNode* const root = VesselTreeTools::Root(tree);
  for (VesselNode* node = root; node; node = node->nextInPreorder(root))
  {
    const VesselPoint origin = node->getData()->GetLastPoint();
    for (VesselNode::Owner& branch : node->takeChildren())
      if (!isIrrelevant(*branch, origin))
        node->addChild(std::move(branch));
  }
  mergeChains(tree);
}

void RelevanceVesselTreeCleaner::mergeChains(const ArVesselTree& tree)
{
  VesselNode* const root = VesselTreeTools::Root(tree);
  for (VesselNode* node = root; node; node = node->nextInPreorder(root))
    while (hasOnlyChild(*node))
      absorbOnlyChild(*node);
}

bool RelevanceVesselTreeCleaner::isIrrelevant(const VesselNode& branch, const VesselPoint& origin) const
{
  return !reachesRelevance(branch, origin, m_RelevanceThreshold) &&
         !(m_CheckConnectedVessels && runsIntoOtherBranch(branch));
}
