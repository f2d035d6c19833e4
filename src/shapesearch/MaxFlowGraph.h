#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vesk
{

/// Maximum flow and minimum cut of a general graph, by the two search trees of Boykov and Kolmogorov ("An
/// experimental comparison of min-cut/max-flow algorithms for energy minimization in vision", 2004).
///
/// A run uses up the capacities. To solve the same graph for other values, call `ResetFlow` and set every edge and
/// every terminal weight again.
class MaxFlowGraph
{
public:
  using NodeId = std::int32_t;
  using ArcId = std::int32_t;
  using ErrorCallback = std::function<void(const char*)>;

  enum Segment
  {
    Source = 0,
    Sink = 1
  };

  /// When memory runs out, the callback gets "Not enough memory!" and `std::bad_alloc` is thrown.
  explicit MaxFlowGraph(ErrorCallback onError = {}) : m_OnError(std::move(onError)) {}

  /// Nodes are numbered from 0 in the order in which they are added.
  NodeId AddNode();

  /// Adds an arc and its reverse, both without capacity, and returns the forward one.
  ArcId AddEdgePair(NodeId from, NodeId to);

  void SetEdgeCapacities(ArcId arc, float capacity, float reverseCapacity)
  {
    m_Arcs[arc].residual = capacity;
    m_Arcs[Sister(arc)].residual = reverseCapacity;
  }

  /// The same for the pair last added between two nodes; throws when there is none.
  void SetEdgeCapacities(NodeId from, NodeId to, float capacity, float reverseCapacity);

  /// What can pass straight from the source to the sink through this node is added to the flow at once.
  void SetTerminalWeights(NodeId node, float fromSource, float toSink);

  void ResetFlow() { m_Flow = 0; }

  /// Returns the total flow.
  float ComputeMaxFlow();

  /// After a run: the side of the minimum cut with the smallest source side.
  Segment GetSegment(NodeId node) const;

private:
  static constexpr std::int32_t kNone = -1;
  /// Values of `Node::parent` that are no arc.
  static constexpr ArcId kFree = -1, kTerminal = -2, kOrphan = -3;

  struct Node
  {
    ArcId firstArc = kNone;
    ArcId parent = kFree;      ///< the arc from this node to its parent
    NodeId nextActive = kNone; ///< the node itself at the end of the queue
    std::int32_t time = 0;     ///< when `distance` was last known to be right
    std::int32_t distance = 0; ///< arcs from here to the terminal
    float terminal = 0;        ///< residual capacity: positive from the source, negative to the sink
    bool inSinkTree = false;
  };

  struct Arc
  {
    NodeId head;
    ArcId next; ///< with the same tail
    float residual = 0;
  };

  static ArcId Sister(ArcId arc) { return arc ^ 1; }

  /// Of the pair between a parent and its child, the arc that carries the flow of their tree.
  static ArcId Carrier(ArcId toChild, bool inSinkTree) { return inSinkTree ? Sister(toChild) : toChild; }

  template <class Work>
  auto ReportingMemoryFailure(Work work);

  void PlantTrees();
  void Activate(NodeId node);
  NodeId TakeActive();
  ArcId Grow(NodeId node);
  void Augment(ArcId bridge);
  float Bottleneck(NodeId leaf) const;
  void Push(NodeId leaf, float amount);
  void AdoptOrphans();
  bool FindParent(NodeId orphan);
  std::int32_t DistanceToTerminal(NodeId start);
  void Release(NodeId orphan);

  std::vector<Node> m_Nodes;
  std::vector<Arc> m_Arcs; ///< an arc and its reverse are neighbours
  std::deque<NodeId> m_Orphans;
  NodeId m_FirstActive = kNone;
  NodeId m_LastActive = kNone;
  std::int32_t m_Time = 0;
  double m_Flow = 0;
  ErrorCallback m_OnError;
};

} // namespace vesk
