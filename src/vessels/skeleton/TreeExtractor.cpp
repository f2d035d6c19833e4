#include "vessels/skeleton/TreeExtractor.h"

#include "vessels/skeleton/Failure.h"

#include <functional>

namespace
{

/// One extraction. Until the end, points are in voxels.
class TreeBuilder
{
public:
  using DistanceOf = std::function<float(ShortVector)>;

  /// Distances reach to the centres of background voxels, which lie half a `voxelSize` beyond the wall.
  TreeBuilder(PathFinder& paths, DistanceOf distanceOf, float voxelSize)
    : m_Paths(paths), m_DistanceOf(std::move(distanceOf)), m_VoxelSize(voxelSize)
  {}

  ArVesselTree buildTree()
  {
    const ar<Vessel> root = newVessel();
    extend(*root, m_Paths.getStartPoint());
    const ArVesselTree tree = new LinkedVesselTree;
    tree->setRoot(root);

    m_Waiting.push({tree, root->GetPoint(0).diameter, root->GetId(), root->GetId()});
    while (const std::optional<PriorityVessel> next = m_Waiting.pop())
      trackVessel(next->getVessel(), next->getFirstId(), next->getSecondId());
    return tree;
  }

private:
  void trackVessel(const ArVesselTree& view, int id, int parentId)
  {
    Vessel& vessel = *view->getRoot()->getData();
    VisitableNeighbours ahead = m_Paths.getUnvisitedNeighbours(lastVoxel(vessel), id, parentId);
    while (ahead.size() == 1 && !ahead.isVisited(0))
    {
      extend(vessel, ahead.getNeighbour(0));
      ahead = m_Paths.getUnvisitedNeighbours(lastVoxel(vessel), id, parentId);
    }

    const ArVesselIterator branching = view->preorderIterator();
    for (int i = 0; i < ahead.size(); ++i)
    {
      if (ahead.isVisited(i))
        vessel.SetConnectedId(ahead.getId(i));
      else
        branching->addChild(newBranch(vessel, ahead.getNeighbour(i)));
    }

    for (const ArVesselIterator children = branching->childIterator(); children->hasNext();)
    {
      const ar<Vessel> child = children->next();
      m_Waiting.push({children->getSubTree(), child->GetPoint(0).diameter, child->GetId(), id});
    }
  }

  ar<Vessel> newVessel()
  {
    const ar<Vessel> vessel = new Vessel;
    vessel->SetId(++m_LastId);
    return vessel;
  }

  ar<Vessel> newBranch(const Vessel& parent, ShortVector firstVoxel)
  {
    const ar<Vessel> branch = newVessel();
    branch->AddPoint(parent.GetLastPoint());
    extend(*branch, firstVoxel);
    return branch;
  }

  void extend(Vessel& vessel, ShortVector voxel)
  {
    m_Paths.setVisited(voxel, vessel.GetId());
    vessel.AddPoint(
      {static_cast<float>(voxel.x), static_cast<float>(voxel.y), static_cast<float>(voxel.z), getDiameter(voxel)});
  }

  float getDiameter(ShortVector voxel) const { return static_cast<float>(2.0 * m_DistanceOf(voxel) - m_VoxelSize); }

  static ShortVector lastVoxel(const Vessel& vessel)
  {
    const VesselPoint last = vessel.GetLastPoint();
    return {static_cast<int>(last.x), static_cast<int>(last.y), static_cast<int>(last.z)};
  }

  PathFinder& m_Paths;
  DistanceOf m_DistanceOf;
  float m_VoxelSize;
  VesselPriorityQueue m_Waiting;
  int m_LastId = 0;
};

void convertCoordinates(const ArVesselTree& tree, const std::array<float, 3>& spacing)
{
  for (Vessel* vessel : VesselTreeTools::Vessels(tree))
    for (VesselPoint& point : *vessel)
    {
      point.x *= spacing[0];
      point.y *= spacing[1];
      point.z *= spacing[2];
    }
}

template <class Distances>
ArVesselTree extract(SkeletonVolume& volume, const Distances& distances, const Point3D* start,
                     TreeBuilder::DistanceOf distanceOf, float voxelSize, const char* noStartMessage)
{
  const ShortVector startVoxel = start ? start->getPosition() : ShortVector();
  PathFinder paths(&volume, &distances, start ? &startVoxel : nullptr, /*labelAll=*/false);
  if (!paths.hasStartPoint())
    printAndThrow(noStartMessage);

  const ArVesselTree tree = TreeBuilder(paths, std::move(distanceOf), voxelSize).buildTree();
  convertCoordinates(tree, volume.getSpacing());
  return tree;
}

} // namespace

void BreadthFirstTreeExtractor::getTree(ArVesselTree& tree, SkeletonVolume* skeleton,
                                        const DistancePointList* skeletalVoxels, const Point3D* start)
{
  if (!skeleton)
    printAndThrow("Error in BreadthFirstTreeExtractor::getTree(): Parameter theSkelVol == NULL");
  if (!skeletalVoxels)
    printAndThrow("Error in BreadthFirstTreeExtractor::getTree(): Parameter skeletalVoxels == NULL");

  const BorderVoxelHashMap distances = createBorderVoxelHashMap(*skeletalVoxels);
  const auto distanceOf = [&](ShortVector voxel) {
    const DistancePoint3D* point = distances.getPoint(voxel);
    if (!point)
      printAndThrow("BreadthFirstTreeExtractor::getDiameter(): fehlender Distanzwert");
    return point->getDistance();
  };
  tree = extract(*skeleton, distances, start, distanceOf, skeleton->getMinimumSpacing(),
                 "Fehler in BreadthFirstTreeExtractor::getTree(): Kein Endpunkt im Volumen vorhanden!");
}

void BreadthFirstTreeExtractor::getTreeDF(ArVesselTree& tree, SkeletonVolume* skeleton,
                                          const DistanceVolume* distanceField, const Point3D* start)
{
  if (!skeleton)
    printAndThrow("Error in BreadthFirstTreeExtractor::getTreeDF(): Parameter theSkelVol == NULL");
  if (!distanceField)
    printAndThrow("Error in BreadthFirstTreeExtractor::getTreeDF(): Parameter distanceField == NULL");

  const auto distanceOf = [&](ShortVector voxel) { return distanceField->getValue(voxel); };
  tree = extract(*skeleton, *distanceField, start, distanceOf, skeleton->getSpacing()[0],
                 "Fehler in BreadthFirstTreeExtractor::getTreeDF(): Kein Endpunkt im Volumen vorhanden!");
}
