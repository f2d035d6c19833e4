#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/// One voxel of a `GridMaxFlowGraph`. The six directions are +x, -x, +y, -y, +z and -z. Its terminal links are kept
/// apart, since only the roots of the trees read them.
struct alignas(32) GridMaxFlowNode
{
  static constexpr float NO_EDGE = -1;

  /// What `parent` holds when it is no direction.
  static constexpr std::uint32_t TERMINAL = 6;  ///< the node is a root
  static constexpr std::uint32_t ORPHAN = 7;    ///< it has lost its parent and waits for another
  static constexpr std::uint32_t NO_PARENT = 8; ///< it is in neither tree

  /// Longer paths are stored as this long: the distance only decides between parents, and any parent in the tree is
  /// sound.
  static constexpr std::uint32_t kMaxDistance = (1u << 26) - 1;

  std::array<float, 6> residualCapacity{NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE};
  std::int32_t timestamp = 0;      ///< the augmentation after which `distance` was exact
  std::uint32_t distance : 26 = 0; ///< links to the terminal; 1 for a root
  std::uint32_t parent : 4 = NO_PARENT;
  std::uint32_t isSink : 1 = 0;   ///< which tree; meaningless without a parent
  std::uint32_t isActive : 1 = 0; ///< waits in the queue of active nodes, or is being grown
};

/// Maximum flow and minimum cut on the six-connected voxels of a box, by Boykov and Kolmogorov's two search trees
/// ("An experimental comparison of min-cut/max-flow algorithms for energy minimization in vision", 2004).
///
/// Voxel (x, y, z) is node x + y * width + z * width * height. There are no edge records: a node holds its six
/// capacities and finds its neighbours by arithmetic, in 32 bytes, one half of a cache line. Node numbers are not
/// checked.
class GridMaxFlowGraph
{
public:
  enum Segment
  {
    SOURCE,
    SINK
  };

  /// A graph without nodes yet; `SetNodeCount` gives it those of the box.
  GridMaxFlowGraph(int width, int height, int depth);

  /// Makes that many nodes without edges or terminal links.
  void SetNodeCount(int count);

  /// Replaces both capacities between two face neighbours. A negative or NaN capacity counts as 0.
  /// Threads may set different edges at the same time.
  void AddEdge(int from, int to, float capacity, float reverseCapacity);

  /// Adds to the node's terminal links. What can pass straight through both counts as flow at once.
  void AddTerminalWeights(int node, float sourceCapacity, float sinkCapacity);

  void ClearTerminalCapacity(int node) { m_TerminalCapacity[node] = 0; }
  void ResetFlow() { m_Flow = 0; }

  /// Saturates the residual capacities as they stand, and returns all flow since `ResetFlow`.
  float MaxFlow();

  /// `SOURCE` for the nodes that the source still reaches after `MaxFlow`.
  Segment GetSegment(int node) const
  {
    return m_Nodes[node].parent == Node::NO_PARENT || m_Nodes[node].isSink ? SINK : SOURCE;
  }

  const GridMaxFlowNode& GetNode(int node) const { return m_Nodes[node]; }

  /// The residual of the node's terminal links: positive from the source, negative to the sink.
  float GetTerminalCapacity(int node) const { return m_TerminalCapacity[node]; }

private:
  using Node = GridMaxFlowNode;

  /// The edge from a node to its neighbour in a direction.
  struct Edge
  {
    int node;
    int direction;
  };

  int Head(Edge edge) const { return edge.node + m_Offset[edge.direction]; }
  Edge Reversed(Edge edge) const { return {Head(edge), edge.direction ^ 1}; }
  Edge ToParent(int node) const { return {node, static_cast<int>(m_Nodes[node].parent)}; }
  float& Capacity(Edge edge) { return m_Nodes[edge.node].residualCapacity[edge.direction]; }
  bool Exists(Edge edge) { return Capacity(edge) != Node::NO_EDGE; }

  /// Flow runs from parent to child in the source tree, and from child to parent in the sink tree.
  Edge AlongFlow(Edge parentToChild, bool inSinkTree) const
  {
    return inSinkTree ? Reversed(parentToChild) : parentToChild;
  }

  void PlantTrees();
  void Activate(int node);
  int TakeActiveNode();

  std::optional<Edge> Grow(int node);
  void Attach(Edge childToParent);

  void Augment(Edge bridge);
  float Bottleneck(int node);
  void PushAlongBranch(int node, float flow);
  void Push(Edge edge, float flow);
  void MakeOrphan(int node, std::vector<int>& orphans);

  void AdoptOrphans();
  bool FindNewParent(int orphan);
  int DistanceToTerminal(int node);
  void SetFree(int orphan);

  std::vector<Node> m_Nodes;
  std::vector<float> m_TerminalCapacity;
  std::array<int, 6> m_Offset;
  double m_Flow = 0;
  std::int32_t m_Time = 0; ///< augmentations so far

  /// A ring of the active nodes in the order in which they are grown. It holds each node once at most, and lets the
  /// growth read ahead.
  std::vector<int> m_ActiveNodes;
  std::size_t m_FirstActive = 0;
  std::size_t m_ActiveCount = 0;
  std::vector<int> m_PathOrphans;    ///< cut off by the last augmentation
  std::vector<int> m_SubtreeOrphans; ///< one of those, and the nodes that it takes with it
};
