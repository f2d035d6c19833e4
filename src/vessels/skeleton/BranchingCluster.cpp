#include "vessels/skeleton/BranchingCluster.h"

#include "platform/common/Log.h"
#include "vessels/skeleton/Failure.h"

#include <numeric>
#include <ranges>
#include <utility>

namespace
{

class DisjointSets
{
public:
  using Index = BranchingCluster::Index;

  explicit DisjointSets(Index size) : m_Parents(size) { std::iota(m_Parents.begin(), m_Parents.end(), 0); }

  /// False when the two were in one set already.
  bool join(Index a, Index b)
  {
    a = find(a);
    b = find(b);
    m_Parents[std::max(a, b)] = std::min(a, b);
    return a != b;
  }

private:
  Index find(Index element)
  {
    while (m_Parents[element] != element)
    {
      m_Parents[element] = m_Parents[m_Parents[element]];
      element = m_Parents[element];
    }
    return element;
  }

  std::vector<Index> m_Parents;
};

} // namespace

BranchingCluster::BranchingCluster(ShortVectorList nodes) : m_Matrix(std::move(nodes))
{
  if (m_Matrix.getNumberOfNodes() == 0)
    printAndThrow("BranchingCluster(ShortVectorList*) mit leerem vector aufgerufen!");
}

ShortVectorList BranchingCluster::getNeighbourNodes(ShortVector node) const
{
  ShortVectorList neighbours;
  if (contains(node))
    for (const VectorAdjacencyMatrix::Entry& entry : m_Matrix.getRow(index(node)))
      if (const ShortVector neighbour = m_Matrix.getVector(entry.column); neighbour != node)
        neighbours.push_back(neighbour);
  return neighbours;
}

void BranchingCluster::setEdge(Index i, Index j, EdgeType type)
{
  m_Matrix.setValueAt(i, j, type);
  m_Matrix.setValueAt(j, i, type);
}

void BranchingCluster::addEdge(Index i, Index j, EdgeType type)
{
  if (!areNodes(i, j))
  {
    VESK_PRINT << i << "  " << j;
    printAndThrow("BranchingCluster::addEdge() :: ungültiger Index übergeben! ");
  }
  if (type < FACE_EDGE || type > OTHER_EDGE)
    printAndThrow("BranchingCluster::addEdge():  ungültiger edgeType übergeben!");

  setEdge(i, j, type);
  if (type != OTHER_EDGE)
    m_Candidates[type - FACE_EDGE].push_back({i, j});
}

EdgeType BranchingCluster::getEdge(Index i, Index j) const
{
  const std::uint32_t value = m_Matrix.getValueAt(i, j);
  if (value <= OTHER_EDGE)
    return static_cast<EdgeType>(value);
  VESK_PRINT << "BranchingCluster::getEdge(): Nicht unterstützter EdgeType! Gebe OTHER_EDGE zurück";
  return OTHER_EDGE;
}

float BranchingCluster::getEdgePriority(Index i, Index j) const
{
  return getEdgePriority(m_Matrix.getVector(i), m_Matrix.getVector(j));
}

float BranchingCluster::getEdgePriority(ShortVector a, ShortVector b) const
{
  const ShortVector seed = m_Matrix.getVector(0);
  const auto squaredOffset = [](int from, int first, int second) {
    const auto offset = static_cast<float>(from - (first + second) * 0.5);
    return offset * offset;
  };
  return squaredOffset(seed.x, a.x, b.x) + squaredOffset(seed.y, a.y, b.y) + squaredOffset(seed.z, a.z, b.z);
}

bool BranchingCluster::isRemovableEdge(Index i, Index j)
{
  if (!areNodes(i, j))
    printAndThrow("BranchingCluster::isRemovableEdge() :: ungültiger Index übergeben! ");
  const EdgeType type = getEdge(i, j);
  removeEdge(i, j);
  const bool connected = m_Matrix.isConnected();
  setEdge(i, j, type);
  return connected;
}

// Asking isRemovableEdge() for each edge in turn would take quadratic time, and the shell round a cavity is a cluster
// of thousands of voxels. Removing them all, and restoring in reverse order those that join two parts, gives the same
// tree.
int BranchingCluster::removeRedundantEdges()
{
  auto candidates = std::exchange(m_Candidates, {});
  if (!m_Matrix.isConnected())
    return 0;

  std::vector<RemovedEdge> removed;
  for (const EdgeType type : {EXIT_EDGE, CORNER_EDGE, SIDE_EDGE, FACE_EDGE})
  {
    std::vector<Link>& links = candidates[type - FACE_EDGE];
    sortByPriority(links, type);
    for (const Link link : links)
      if (const EdgeType present = getEdge(link.first, link.second); present != NO_EDGE)
      {
        removed.push_back({link, present});
        removeEdge(link.first, link.second);
      }
  }
  restoreBridges(removed);

  const auto isGone = [this](Link link) { return getEdge(link.first, link.second) == NO_EDGE; };
  return static_cast<int>(std::ranges::count_if(candidates | std::views::join, isGone));
}

// The queue's order of equal priorities decides which edges stay.
void BranchingCluster::sortByPriority(std::vector<Link>& links, EdgeType type) const
{
  EdgePriorityQueue queue;
  queue.reserve(links.size());
  for (const auto [i, j] : links)
    queue.push({m_Matrix.getVector(i), i, m_Matrix.getVector(j), j, type, getEdgePriority(i, j)});

  links.clear();
  while (const std::optional<PriorityEdge> edge = queue.pop())
    links.push_back({edge->getFirstIndex(), edge->getSecondIndex()});
}

void BranchingCluster::restoreBridges(const std::vector<RemovedEdge>& removed)
{
  DisjointSets parts(m_Matrix.getNumberOfNodes());
  for (Index row = 0; row < m_Matrix.getNumberOfNodes(); ++row)
    for (const VectorAdjacencyMatrix::Entry& entry : m_Matrix.getRow(row))
      parts.join(row, entry.column);

  for (const auto& [link, type] : removed | std::views::reverse)
    if (parts.join(link.first, link.second))
      setEdge(link.first, link.second, type);
}
