#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/// One voxel of a `GridMaxFlowGraph`. The six directions are +x, -x, +y, -y, +z and -z.
struct GridMaxFlowNode
{
  static constexpr float NO_EDGE = -1;

  /// What `parent` holds when it is no direction.
  static constexpr std::int8_t TERMINAL = -1;    ///< the node is a root
  static constexpr std::int8_t ORPHAN = -2;      ///< it has lost its parent and waits for another
  static constexpr std::int8_t NO_PARENT = -100; ///< it is in neither tree

  static constexpr std::int32_t kNone = -1;

  std::array<float, 6> residualCapacity{NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE};
  float terminalCapacity = 0; ///< positive from the source, negative to the sink
  std::int32_t next = kNone;  ///< in the queue of active nodes, whose last node names itself
  std::int32_t timestamp = 0; ///< the augmentation after which `distance` was exact
  std::int32_t distance = 0;  ///< links to the terminal; 1 for a root
  std::int8_t parent = NO_PARENT;
  bool isSink = false; ///< which tree; meaningless without a parent
};

/// Maximum flow and minimum cut on the six-connected voxels of a box, by Boykov and Kolmogorov's two search trees
/// ("An experimental comparison of min-cut/max-flow algorithms for energy minimization in vision", 2004).
///
/// Voxel (x, y, z) is node x + y * width + z * width * height. There are no edge records: a node holds its six
/// capacities and finds its neighbours by arithmetic, in 44 bytes. Node numbers are not checked.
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

  void ClearTerminalCapacity(int node) { m_Nodes[node].terminalCapacity = 0; }
  void ResetFlow() { m_Flow = 0; }

  /// Saturates the residual capacities as they stand, and returns all flow since `ResetFlow`.
  float MaxFlow();

  /// `SOURCE` for the nodes that the source still reaches after `MaxFlow`.
  Segment GetSegment(int node) const
  {
    return m_Nodes[node].parent == Node::NO_PARENT || m_Nodes[node].isSink ? SINK : SOURCE;
  }

  const GridMaxFlowNode& GetNode(int node) const { return m_Nodes[node]; }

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
  Edge ToParent(int node) const { return {node, m_Nodes[node].parent}; }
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
  std::array<int, 6> m_Offset;
  double m_Flow = 0;
  std::int32_t m_Time = 0; ///< augmentations so far

  int m_QueueFirst = Node::kNone;
  int m_QueueLast = Node::kNone;
  std::vector<int> m_PathOrphans;    ///< cut off by the last augmentation
  std::vector<int> m_SubtreeOrphans; ///< one of those, and the nodes that it takes with it
};
