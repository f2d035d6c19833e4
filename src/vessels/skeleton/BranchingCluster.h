#pragma once

#include "vessels/skeleton/PriorityQueue.h"
#include "vessels/skeleton/VectorAdjacencyMatrix.h"

#include <array>

/// Edges are given up from EXIT_EDGE down to FACE_EDGE.
enum EdgeType : std::uint32_t
{
  NO_EDGE = 0,
  FACE_EDGE = 1,   ///< between branch voxels that share a face,
  SIDE_EDGE = 2,   ///< only an edge,
  CORNER_EDGE = 3, ///< only a corner
  EXIT_EDGE = 4,   ///< between a branch voxel and an exit voxel
  OTHER_EDGE = 5,  ///< never given up
};

class PriorityEdge
{
public:
  using Index = VectorAdjacencyMatrix::Index;

  PriorityEdge(ShortVector firstNode, Index firstIndex, ShortVector secondNode, Index secondIndex, EdgeType type,
               float priority)
    : m_FirstNode(firstNode), m_SecondNode(secondNode), m_FirstIndex(firstIndex), m_SecondIndex(secondIndex),
      m_Type(type), m_Priority(priority)
  {}

  ShortVector getFirstNode() const { return m_FirstNode; }
  ShortVector getSecondNode() const { return m_SecondNode; }
  Index getFirstIndex() const { return m_FirstIndex; }
  Index getSecondIndex() const { return m_SecondIndex; }
  EdgeType getEdgeType() const { return m_Type; }
  float getPriority() const { return m_Priority; }

private:
  ShortVector m_FirstNode, m_SecondNode;
  Index m_FirstIndex, m_SecondIndex;
  EdgeType m_Type;
  float m_Priority;
};

using EdgePriorityQueue = PriorityQueue<PriorityEdge>;

/// The clump of voxels that thinning leaves at a branching, as a graph that can be reduced to a tree. A node is named
/// by its position or by its index in the list. All failures are thrown as `std::runtime_error`.
class BranchingCluster
{
public:
  using Index = VectorAdjacencyMatrix::Index;

  /// The first node is the seed. Fails for an empty list.
  explicit BranchingCluster(ShortVectorList nodes);

  bool contains(ShortVector voxel) const { return index(voxel) != VectorAdjacencyMatrix::kNoNode; }
  /// In the order of the list.
  ShortVectorList getNeighbourNodes(ShortVector node) const;

  /// Fails for an unknown node or type.
  void addEdge(Index i, Index j, EdgeType type);
  void addEdge(ShortVector a, ShortVector b, EdgeType type) { addEdge(index(a), index(b), type); }

  void removeEdge(Index i, Index j) { setEdge(i, j, NO_EDGE); }
  void removeEdge(ShortVector a, ShortVector b) { removeEdge(index(a), index(b)); }

  /// For an unknown node, prints a message and gives OTHER_EDGE.
  EdgeType getEdge(Index i, Index j) const;
  EdgeType getEdge(ShortVector a, ShortVector b) const { return getEdge(index(a), index(b)); }

  /// Squared distance from the seed to the middle of the edge, in voxels.
  float getEdgePriority(Index i, Index j) const;
  float getEdgePriority(ShortVector a, ShortVector b) const;

  /// Whether the graph is connected without the edge. Fails for an unknown node.
  bool isRemovableEdge(Index i, Index j);
  bool isRemovableEdge(ShortVector a, ShortVector b) { return isRemovableEdge(index(a), index(b)); }

  /// Gives up every edge that the graph can spare, by type and then from the highest priority down. A graph that is not
  /// connected loses none. Returns the number of addEdge() calls whose edge is gone.
  int removeRedundantEdges();

private:
  /// A mask full of cavities is one cluster of millions of edges, so they wait in the smallest form.
  struct Link
  {
    Index first, second;
  };

  struct RemovedEdge
  {
    Link link;
    EdgeType type;
  };

  Index index(ShortVector node) const { return m_Matrix.getIndex(node); }
  bool areNodes(Index i, Index j) const { return std::max(i, j) < m_Matrix.getNumberOfNodes(); }
  void setEdge(Index i, Index j, EdgeType type);
  void sortByPriority(std::vector<Link>& links, EdgeType type) const;
  void restoreBridges(const std::vector<RemovedEdge>& removed);

  VectorAdjacencyMatrix m_Matrix;
  std::array<std::vector<Link>, EXIT_EDGE> m_Candidates; ///< for removal; by type, from FACE_EDGE
};
