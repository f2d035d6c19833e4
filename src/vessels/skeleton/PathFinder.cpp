#include "vessels/skeleton/PathFinder.h"

#include "vessels/skeleton/Failure.h"

#include <cstdlib>
#include <unordered_set>

namespace
{

[[noreturn]] void fail(const std::string& message)
{
  printAndThrow(message, &std::cerr);
}

template <class T>
T* required(T* argument, const char* message)
{
  if (!argument)
    fail(message);
  return argument;
}

bool isEdgeVoxel(const SkeletonVolume& volume, ShortVector voxel)
{
  if (volume.getValue(voxel) == 0)
    return false;
  const int neighbours = getNeighbourhood26(volume, voxel).countObjects();
  return neighbours == 1 || neighbours == 2;
}

/// The face of a cube across one axis, with the axes of the outer and the inner loop over it.
struct CubeFace
{
  int axis, sign, outer, inner;
};

constexpr CubeFace kCubeFaces[] = {{2, 1, 0, 1},  {2, -1, 0, 1}, {1, 1, 0, 2},
                                   {1, -1, 0, 2}, {0, 1, 1, 2},  {0, -1, 1, 2}};

std::optional<ShortVector> findEdgeVoxelOnFace(const SkeletonVolume& volume, ShortVector centre, int radius,
                                               CubeFace face)
{
  const int middle[] = {centre.x, centre.y, centre.z};
  const int size[] = {volume.getSizeX(), volume.getSizeY(), volume.getSizeZ()};
  const auto first = [&](int axis) { return std::max(middle[axis] - radius, 0); };
  const auto last = [&](int axis) { return std::min(middle[axis] + radius, size[axis] - 1); };

  int at[3];
  at[face.axis] = middle[face.axis] + face.sign * radius;
  if (at[face.axis] < 0 || at[face.axis] >= size[face.axis])
    return std::nullopt;
  for (at[face.outer] = first(face.outer); at[face.outer] <= last(face.outer); ++at[face.outer])
    for (at[face.inner] = first(face.inner); at[face.inner] <= last(face.inner); ++at[face.inner])
      if (const ShortVector voxel(at[0], at[1], at[2]); isEdgeVoxel(volume, voxel))
        return voxel;
  return std::nullopt;
}

/// The voxels reached from the seed, breadth first. A voxel is entered when its value passes `enters`, and its
/// neighbours are tried when it passes `spreads`.
template <class Enters, class Spreads>
ShortVectorList flood(const SkeletonVolume& volume, ShortVector seed, Enters enters, Spreads spreads)
{
  if (!enters(volume.getValue(seed)))
    return {};
  ShortVectorList reached{seed};
  std::unordered_set<ShortVector> seen{seed};
  for (std::size_t i = 0; i < reached.size(); ++i)
    if (const ShortVector voxel = reached[i]; spreads(volume.getValue(voxel)))
      for (const ShortVector offset : Neighbourhood26::kOffsets)
        if (enters(volume.getValue(voxel + offset)) && seen.insert(voxel + offset).second)
          reached.push_back(voxel + offset);
  return reached;
}

bool isObject(std::uint8_t value)
{
  return value != 0;
}

bool isUnlabeled(std::uint8_t value)
{
  return value == PathFinder::UNLABELED;
}

bool isBranchPoint(std::uint8_t value)
{
  return value == PathFinder::BRANCHPOINT;
}

std::optional<ShortVector> firstBranchNeighbour(const SkeletonVolume& volume, ShortVector voxel)
{
  for (const ShortVector offset : Neighbourhood26::kOffsets)
    if (isBranchPoint(volume.getValue(voxel + offset)))
      return voxel + offset;
  return std::nullopt;
}

} // namespace

const VisitableNeighbours::Entry& VisitableNeighbours::at(int index) const
{
  if (index < 0 || index >= size())
    fail("VisitableNeighbours::isCyclic(): wrong index");
  return m_Entries[index];
}

PathFinder::PathFinder(SkeletonVolume* skeleton, const DistanceVolume* distanceField, const ShortVector* start,
                       bool labelAll)
  : m_Skeleton(required(skeleton, "PathFinder::PathFinder(): volume == NULL")),
    m_DistanceField(required(distanceField, "PathFinder::PathFinder(): distanceField == NULL")), m_LabelAll(labelAll)
{
  if (start)
    m_StartPoint = *start;
  labelSkeleton(skeleton);
}

PathFinder::PathFinder(SkeletonVolume* skeleton, const BorderVoxelHashMap* distanceValues, const ShortVector* start,
                       bool labelAll)
  : m_Skeleton(required(skeleton, "PathFinder::PathFinder(): volume == NULL")),
    m_DistanceValues(required(distanceValues, "PathFinder::PathFinder(): distanceValues == NULL")), m_LabelAll(labelAll)
{
  if (start)
    m_StartPoint = *start;
  labelSkeleton(skeleton);
}

float PathFinder::getDistanceValue(ShortVector voxel) const
{
  if (m_DistanceField)
    return m_DistanceField->getValue(voxel);
  return required(m_DistanceValues->getPoint(voxel), "PathFinder::getDistanceValue(): missing distance value")
    ->getDistance();
}

ShortVector PathFinder::getNextEdgeVoxel(ShortVector voxel) const
{
  const int largestExtent = std::max({m_Skeleton->getSizeX(), m_Skeleton->getSizeY(), m_Skeleton->getSizeZ()});
  for (int radius = 0; radius < largestExtent; ++radius)
    for (const CubeFace face : kCubeFaces)
      if (const std::optional<ShortVector> found = findEdgeVoxelOnFace(*m_Skeleton, voxel, radius, face))
        return *found;
  printAndThrow("Error in PathFinder::getNextEdgeVoxel(): no next neigbour found");
}

void PathFinder::labelSkeleton(SkeletonVolume* skeleton)
{
  m_Skeleton = required(skeleton, "SkeletonGraphExtractor::labelSkeleton():  Parameter skelVol = NULL");
  m_Clusters.clear();
  m_ClusterOfBranchPoint = {};
  m_Visited = {};

  if (m_StartPoint)
  {
    m_StartPoint = getNextEdgeVoxel(*m_StartPoint);
    labelComponent(*m_StartPoint);
    if (!m_LabelAll)
      return;
  }

  Component largest;
  forEachObjectVoxel(*m_Skeleton, [&](ShortVector voxel) {
    if (!isUnlabeled(m_Skeleton->getValue(voxel)))
      return;
    if (const Component component = labelComponent(voxel); component.size > largest.size)
      largest = component;
  });
  if (!m_StartPoint && largest.size > 0)
    m_StartPoint = largest.thickestVoxel;
}

PathFinder::Component PathFinder::labelComponent(ShortVector seed)
{
  const ShortVectorList voxels = flood(*m_Skeleton, seed, isUnlabeled, isUnlabeled);
  Component component{voxels.size(), seed};
  float largestDistance = 0;
  for (const ShortVector voxel : voxels)
  {
    const int neighbours = getNeighbourhood26(*m_Skeleton, voxel).countObjects();
    const Label label = neighbours <= 1 ? ENDPOINT : neighbours == 2 ? EDGEPOINT : BRANCHPOINT;
    m_Skeleton->setValue(voxel, label);
    if (label != BRANCHPOINT && getDistanceValue(voxel) > largestDistance)
    {
      largestDistance = getDistanceValue(voxel);
      component.thickestVoxel = voxel;
    }
  }
  markExitPoints(seed);
  return component;
}

void PathFinder::markExitPoints(ShortVector seed)
{
  for (const ShortVector voxel : flood(*m_Skeleton, seed, isObject, isObject))
    if (!isBranchPoint(m_Skeleton->getValue(voxel)) && firstBranchNeighbour(*m_Skeleton, voxel))
      m_Skeleton->setValue(voxel, EXITPOINT);
}

VisitableNeighbours PathFinder::getUnvisitedNeighbours(ShortVector voxel, int excludedId, int otherExcludedId)
{
  VisitableNeighbours offered;
  for (const ShortVector neighbour : getReachableNeighbours(voxel))
  {
    const int id = m_Visited.get(neighbour);
    if (id == VisitableNeighbours::kUnvisited || (id != excludedId && id != otherExcludedId))
      offered.add(neighbour, id);
  }
  return offered;
}

ShortVectorList PathFinder::getReachableNeighbours(ShortVector voxel)
{
  switch (const auto label = static_cast<Label>(m_Skeleton->getValue(voxel)))
  {
    case ENDPOINT:
    case EDGEPOINT:
    case EXITPOINT:
      return getNeighboursAlongLine(voxel, label);
    case BRANCHPOINT:
      return required(findCluster(voxel), "PathFinder::getUnvisitedNeighbours():  BRANCHPOINT without cluster found")
        ->getNeighbourNodes(voxel);
    case UNLABELED:
      fail("PathFinder::getUnvisitedNeighbours(): unlabeled voxel found");
    default:
      fail("PathFinder::getUnvisitedNeighbours():  unknown data in volume");
  }
}

ShortVectorList PathFinder::getNeighboursAlongLine(ShortVector voxel, Label label)
{
  ShortVectorList neighbours;
  for (const ShortVector offset : Neighbourhood26::kOffsets)
  {
    const ShortVector neighbour = voxel + offset;
    switch (m_Skeleton->getValue(neighbour))
    {
      case UNLABELED:
        fail(label == EXITPOINT
               ? "PathFinder::getUnvisitedNeighbours():  UNLABELED neighbour of EXITPOINT"
               : "PathFinder::getUnvisitedNeighbours():  UNLABELED neighbour of EDGEPOINT or ENDPOINT");
      case ENDPOINT:
      case EDGEPOINT:
      case EXITPOINT:
        neighbours.push_back(neighbour);
        break;
      case BRANCHPOINT:
        if (label != EXITPOINT)
          fail("PathFinder::getUnvisitedNeighbours():  BRANCHPOINT neighbour of EDGEPOINT or ENDPOINT");
        if (growBranchingCluster(neighbour).getEdge(voxel, neighbour) != NO_EDGE)
          neighbours.push_back(neighbour);
        break;
    }
  }
  return neighbours;
}

BranchingCluster* PathFinder::findCluster(ShortVector branchPoint)
{
  const std::int32_t number = m_ClusterOfBranchPoint.get(branchPoint);
  return number == ShortVectorToLongMap::kAbsent ? nullptr : &m_Clusters[number];
}

BranchingCluster& PathFinder::growBranchingCluster(ShortVector seed)
{
  if (!isBranchPoint(m_Skeleton->getValue(seed)))
    fail("PathFinder::growBranchingCluster():  branchPoint != BRANCHPOINT");
  if (BranchingCluster* known = findCluster(seed))
    return *known;

  const auto belongsToCluster = [](std::uint8_t value) { return value == BRANCHPOINT || value == EXITPOINT; };
  const ShortVectorList nodes = flood(*m_Skeleton, seed, belongsToCluster, isBranchPoint);

  const auto number = static_cast<std::int32_t>(m_Clusters.size());
  BranchingCluster& cluster = m_Clusters.emplace_back(nodes);
  for (const ShortVector node : nodes)
  {
    if (isBranchPoint(m_Skeleton->getValue(node)))
    {
      m_ClusterOfBranchPoint.insert(node, number);
      addEdgesOfBranchPoint(cluster, node);
    }
    else if (const ShortVector entrance = *firstBranchNeighbour(*m_Skeleton, node); cluster.contains(entrance))
      cluster.addEdge(node, entrance, EXIT_EDGE);
  }
  cluster.removeRedundantEdges();
  return cluster;
}

void PathFinder::addEdgesOfBranchPoint(BranchingCluster& cluster, ShortVector branchPoint) const
{
  constexpr EdgeType kEdgeByCityBlockDistance[] = {NO_EDGE, FACE_EDGE, SIDE_EDGE, CORNER_EDGE};
  for (const ShortVector offset : Neighbourhood26::kOffsets)
  {
    const ShortVector neighbour = branchPoint + offset;
    const int distance = std::abs(offset.x) + std::abs(offset.y) + std::abs(offset.z);
    if (m_Skeleton->getValue(neighbour) == EXITPOINT)
      cluster.addEdge(branchPoint, neighbour, EXIT_EDGE);
    else if (isBranchPoint(m_Skeleton->getValue(neighbour)))
      cluster.addEdge(branchPoint, neighbour, kEdgeByCityBlockDistance[distance]);
  }
}
