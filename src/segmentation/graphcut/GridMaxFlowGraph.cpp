#include "segmentation/graphcut/GridMaxFlowGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr int kDirections = 6;
constexpr int INFINITE_DISTANCE = std::numeric_limits<int>::max();
constexpr int kNoNode = -1;

/// How many active nodes the growth reads ahead: enough to wait for memory on several at once.
constexpr std::size_t kReadAhead = 16;

static_assert(sizeof(GridMaxFlowNode) == 32, "A whole CT has some 80 million nodes");

std::uint32_t Capped(std::int64_t distance)
{
  return static_cast<std::uint32_t>(std::min<std::int64_t>(distance, GridMaxFlowNode::kMaxDistance));
}

} // namespace

GridMaxFlowGraph::GridMaxFlowGraph(int width, int height, int /*depth*/)
  : m_Offset{1, -1, width, -width, width * height, -width * height}
{}

void GridMaxFlowGraph::SetNodeCount(int count)
{
  m_Nodes.assign(count, Node{});
  m_TerminalCapacity.assign(count, 0);
  m_ActiveNodes.assign(count, kNoNode);
}

void GridMaxFlowGraph::AddEdge(int from, int to, float capacity, float reverseCapacity)
{
  // In a box one voxel wide or high two axes share an offset, and only the later one has neighbours.
  Edge edge{from, kDirections - 1};
  while (edge.direction > 0 && Head(edge) != to)
    --edge.direction;

  Capacity(edge) = std::max(0.0f, capacity);
  Capacity(Reversed(edge)) = std::max(0.0f, reverseCapacity);
}

void GridMaxFlowGraph::AddTerminalWeights(int node, float sourceCapacity, float sinkCapacity)
{
  float& residual = m_TerminalCapacity[node];
  if (residual > 0)
    sourceCapacity += residual;
  else
    sinkCapacity -= residual;
  m_Flow += std::min(sourceCapacity, sinkCapacity);
  residual = sourceCapacity - sinkCapacity;
}

float GridMaxFlowGraph::MaxFlow()
{
  PlantTrees();
  for (int node = TakeActiveNode(); node != kNoNode; node = TakeActiveNode())
  {
    // The node stays active for as long as it is grown, so that an adoption does not queue it again.
    while (const std::optional<Edge> bridge = Grow(node))
    {
      ++m_Time;
      Augment(*bridge);
      AdoptOrphans();
    }
    m_Nodes[node].isActive = false;
  }
  return static_cast<float>(m_Flow);
}

void GridMaxFlowGraph::PlantTrees()
{
  m_Time = 0;
  m_FirstActive = m_ActiveCount = 0;
  for (int i = 0; i < std::ssize(m_Nodes); ++i)
  {
    Node& node = m_Nodes[i];
    node.isActive = false;
    node.timestamp = 0;
    node.distance = 1;
    node.isSink = m_TerminalCapacity[i] < 0;
    node.parent = m_TerminalCapacity[i] != 0 ? Node::TERMINAL : Node::NO_PARENT;
    if (node.parent == Node::TERMINAL)
      Activate(i);
  }
}

void GridMaxFlowGraph::Activate(int node)
{
  if (m_Nodes[node].isActive)
    return;
  m_Nodes[node].isActive = true;
  std::size_t last = m_FirstActive + m_ActiveCount++;
  if (last >= m_ActiveNodes.size())
    last -= m_ActiveNodes.size();
  m_ActiveNodes[last] = node;
}

/// The node stays marked active until its growth is over.
int GridMaxFlowGraph::TakeActiveNode()
{
  if (m_ActiveCount == 0)
    return kNoNode;

  // Growth reads a node and its six neighbours one after the other, and waits for memory on each. Asked early, memory
  // serves those of the nodes ahead together. The hints stay in this function: GCC drops calls to a function that does
  // nothing but prefetch, as it has no effect. The addresses of neighbours outside the box are only hints, which never
  // fault, so they are not formed as pointers.
  if (m_ActiveCount > kReadAhead)
  {
    std::size_t slot = m_FirstActive + kReadAhead;
    if (slot >= m_ActiveNodes.size())
      slot -= m_ActiveNodes.size();
    const auto ahead = static_cast<std::uintptr_t>(m_ActiveNodes[slot]);
    const auto nodes = reinterpret_cast<std::uintptr_t>(m_Nodes.data());
    __builtin_prefetch(reinterpret_cast<const void*>(nodes + ahead * sizeof(Node)));
    for (const int offset : m_Offset)
      __builtin_prefetch(reinterpret_cast<const void*>(nodes + (ahead + offset) * sizeof(Node)));
  }

  const int node = m_ActiveNodes[m_FirstActive];
  if (++m_FirstActive == m_ActiveNodes.size())
    m_FirstActive = 0;
  --m_ActiveCount;
  return node;
}

/// Extends the node's tree over its neighbours, until it meets the other tree. Returns the edge at which it does, from
/// the source's side to the sink's.
std::optional<GridMaxFlowGraph::Edge> GridMaxFlowGraph::Grow(int node)
{
  const Node& self = m_Nodes[node];
  if (self.parent == Node::NO_PARENT)
    return std::nullopt;

  for (Edge edge{node, 0}; edge.direction < kDirections; ++edge.direction)
  {
    if (!Exists(edge) || Capacity(AlongFlow(edge, self.isSink)) == 0)
      continue;

    const Node& neighbour = m_Nodes[Head(edge)];
    if (neighbour.parent == Node::NO_PARENT)
    {
      Attach(Reversed(edge));
      Activate(Head(edge));
    }
    else if (neighbour.isSink != self.isSink)
      return AlongFlow(edge, self.isSink);
    else if (neighbour.timestamp <= self.timestamp && neighbour.distance > self.distance)
      Attach(Reversed(edge)); // a shorter way to the terminal
  }
  return std::nullopt;
}

void GridMaxFlowGraph::Attach(Edge childToParent)
{
  Node& child = m_Nodes[childToParent.node];
  const Node& parent = m_Nodes[Head(childToParent)];
  child.parent = static_cast<std::uint32_t>(childToParent.direction);
  child.isSink = parent.isSink;
  child.timestamp = parent.timestamp;
  child.distance = Capped(std::int64_t{parent.distance} + 1);
}

void GridMaxFlowGraph::Augment(Edge bridge)
{
  const float flow = std::min({Capacity(bridge), Bottleneck(bridge.node), Bottleneck(Head(bridge))});
  Push(bridge, flow);
  PushAlongBranch(bridge.node, flow);
  PushAlongBranch(Head(bridge), flow);
  m_Flow += flow;
}

/// The smallest capacity between the node and its terminal.
float GridMaxFlowGraph::Bottleneck(int node)
{
  const bool inSinkTree = m_Nodes[node].isSink;
  float smallest = std::numeric_limits<float>::infinity();
  for (; m_Nodes[node].parent != Node::TERMINAL; node = Head(ToParent(node)))
    smallest = std::min(smallest, Capacity(AlongFlow(Reversed(ToParent(node)), inSinkTree)));
  return std::min(smallest, std::abs(m_TerminalCapacity[node]));
}

/// The flow is one of the path's capacities, so at least one of them becomes exactly 0.
void GridMaxFlowGraph::PushAlongBranch(int node, float flow)
{
  const bool inSinkTree = m_Nodes[node].isSink;
  while (m_Nodes[node].parent != Node::TERMINAL)
  {
    const Edge toParent = ToParent(node);
    const Edge edge = AlongFlow(Reversed(toParent), inSinkTree);
    Push(edge, flow);
    if (Capacity(edge) == 0)
      MakeOrphan(node, m_PathOrphans);
    node = Head(toParent);
  }

  m_TerminalCapacity[node] += inSinkTree ? flow : -flow;
  if (m_TerminalCapacity[node] == 0)
    MakeOrphan(node, m_PathOrphans);
}

void GridMaxFlowGraph::Push(Edge edge, float flow)
{
  Capacity(edge) -= flow;
  Capacity(Reversed(edge)) += flow;
}

void GridMaxFlowGraph::MakeOrphan(int node, std::vector<int>& orphans)
{
  m_Nodes[node].parent = Node::ORPHAN;
  orphans.push_back(node);
}

/// Orphans nearest to a terminal go first, each together with all those that it leaves behind.
void GridMaxFlowGraph::AdoptOrphans()
{
  for (; !m_PathOrphans.empty(); m_PathOrphans.pop_back())
  {
    m_SubtreeOrphans.assign(1, m_PathOrphans.back());
    for (std::size_t i = 0; i < m_SubtreeOrphans.size(); ++i)
      if (!FindNewParent(m_SubtreeOrphans[i]))
        SetFree(m_SubtreeOrphans[i]);
  }
}

bool GridMaxFlowGraph::FindNewParent(int orphan)
{
  const bool inSinkTree = m_Nodes[orphan].isSink;
  std::optional<Edge> best;
  int bestDistance = INFINITE_DISTANCE;
  for (Edge edge{orphan, 0}; edge.direction < kDirections; ++edge.direction)
  {
    if (!Exists(edge) || Capacity(AlongFlow(Reversed(edge), inSinkTree)) == 0)
      continue;
    const Node& neighbour = m_Nodes[Head(edge)];
    if (neighbour.parent == Node::NO_PARENT || neighbour.isSink != inSinkTree)
      continue;
    if (const int distance = DistanceToTerminal(Head(edge)); distance < bestDistance)
    {
      best = edge;
      bestDistance = distance;
    }
  }

  if (best)
    Attach(*best);
  return best.has_value();
}

/// `INFINITE_DISTANCE` when the way up the tree ends at an orphan. Otherwise the nodes on the way are stamped with
/// their distances, so that later walks can stop at them.
int GridMaxFlowGraph::DistanceToTerminal(int node)
{
  int links = 0;
  int top = node;
  for (; m_Nodes[top].timestamp != m_Time; top = Head(ToParent(top)), ++links)
  {
    if (m_Nodes[top].parent == Node::ORPHAN)
      return INFINITE_DISTANCE;
    if (m_Nodes[top].parent == Node::TERMINAL)
    {
      m_Nodes[top].timestamp = m_Time;
      m_Nodes[top].distance = 1;
      break;
    }
  }

  const std::int64_t total = links + std::int64_t{m_Nodes[top].distance};
  for (std::int64_t distance = total; node != top; node = Head(ToParent(node)), --distance)
  {
    m_Nodes[node].timestamp = m_Time;
    m_Nodes[node].distance = Capped(distance);
  }
  return static_cast<int>(Capped(total));
}

/// Takes the orphan out of its tree. Its children become orphans, and neighbours that could win it back active.
void GridMaxFlowGraph::SetFree(int orphan)
{
  Node& self = m_Nodes[orphan];
  self.parent = Node::NO_PARENT;
  self.timestamp = 0;

  for (Edge edge{orphan, 0}; edge.direction < kDirections; ++edge.direction)
  {
    if (!Exists(edge))
      continue;
    const Edge back = Reversed(edge);
    const Node& neighbour = m_Nodes[back.node];
    if (neighbour.parent == Node::NO_PARENT || neighbour.isSink != self.isSink)
      continue;
    if (Capacity(AlongFlow(back, self.isSink)) > 0)
      Activate(back.node);
    if (neighbour.parent == back.direction)
      MakeOrphan(back.node, m_SubtreeOrphans);
  }
}
