#include "shapesearch/MaxFlowGraph.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace vesk
{
namespace
{

constexpr std::int32_t kUnreachable = std::numeric_limits<std::int32_t>::max();

} // namespace

template <class Work>
auto MaxFlowGraph::ReportingMemoryFailure(Work work)
{
  try
  {
    return work();
  }
  catch (const std::bad_alloc&)
  {
    if (m_OnError)
      m_OnError("Not enough memory!");
    throw;
  }
}

MaxFlowGraph::NodeId MaxFlowGraph::AddNode()
{
  ReportingMemoryFailure([&] { m_Nodes.emplace_back(); });
  return static_cast<NodeId>(m_Nodes.size() - 1);
}

MaxFlowGraph::ArcId MaxFlowGraph::AddEdgePair(NodeId from, NodeId to)
{
  const auto arc = static_cast<ArcId>(m_Arcs.size());
  ReportingMemoryFailure([&] { m_Arcs.resize(m_Arcs.size() + 2); });
  m_Arcs[arc] = {to, std::exchange(m_Nodes[from].firstArc, arc)};
  m_Arcs[Sister(arc)] = {from, std::exchange(m_Nodes[to].firstArc, Sister(arc))};
  return arc;
}

void MaxFlowGraph::SetEdgeCapacities(NodeId from, NodeId to, float capacity, float reverseCapacity)
{
  ArcId arc = m_Nodes[from].firstArc;
  while (arc != kNone && m_Arcs[arc].head != to)
    arc = m_Arcs[arc].next;
  if (arc == kNone)
    VESK_THROW_FROM("MaxFlowGraph", "There is no arc from node " << from << " to node " << to << ".");
  SetEdgeCapacities(arc, capacity, reverseCapacity);
}

void MaxFlowGraph::SetTerminalWeights(NodeId node, float fromSource, float toSink)
{
  m_Flow += std::min(fromSource, toSink);
  m_Nodes[node].terminal = fromSource - toSink;
}

float MaxFlowGraph::ComputeMaxFlow()
{
  PlantTrees();
  for (NodeId node = TakeActive(); node != kNone; node = TakeActive())
  {
    while (m_Nodes[node].parent != kFree)
    {
      const ArcId bridge = Grow(node);
      if (bridge == kNone)
        break;
      ++m_Time;
      ReportingMemoryFailure([&] {
        Augment(bridge);
        AdoptOrphans();
      });
    }
  }
  return static_cast<float>(m_Flow);
}

MaxFlowGraph::Segment MaxFlowGraph::GetSegment(NodeId node) const
{
  return m_Nodes[node].parent != kFree && !m_Nodes[node].inSinkTree ? Source : Sink;
}

void MaxFlowGraph::PlantTrees()
{
  m_Orphans.clear();
  m_FirstActive = m_LastActive = kNone;
  m_Time = 0;
  for (NodeId id = 0; id < std::ssize(m_Nodes); ++id)
  {
    Node& node = m_Nodes[id];
    node = {.firstArc = node.firstArc, .distance = 1, .terminal = node.terminal, .inSinkTree = node.terminal < 0};
    if (node.terminal != 0)
    {
      node.parent = kTerminal;
      Activate(id);
    }
  }
}

void MaxFlowGraph::Activate(NodeId node)
{
  if (m_Nodes[node].nextActive != kNone)
    return;
  if (m_FirstActive == kNone)
    m_FirstActive = node;
  else
    m_Nodes[m_LastActive].nextActive = node;
  m_LastActive = m_Nodes[node].nextActive = node;
}

MaxFlowGraph::NodeId MaxFlowGraph::TakeActive()
{
  const NodeId node = m_FirstActive;
  if (node != kNone)
  {
    const NodeId next = std::exchange(m_Nodes[node].nextActive, kNone);
    m_FirstActive = next == node ? kNone : next;
  }
  return node;
}

/// Takes the node's free neighbours into its tree. Stops at an arc that leads from the source tree to the sink tree,
/// and returns it.
MaxFlowGraph::ArcId MaxFlowGraph::Grow(NodeId id)
{
  const Node node = m_Nodes[id];
  for (ArcId arc = node.firstArc; arc != kNone; arc = m_Arcs[arc].next)
  {
    const ArcId carrier = Carrier(arc, node.inSinkTree);
    if (m_Arcs[carrier].residual == 0)
      continue;

    Node& neighbour = m_Nodes[m_Arcs[arc].head];
    if (neighbour.parent == kFree)
      Activate(m_Arcs[arc].head);
    else if (neighbour.inSinkTree != node.inSinkTree)
      return carrier;
    else if (neighbour.time > node.time || neighbour.distance <= node.distance)
      continue;

    // The neighbour is new to the tree, or is nearer to the terminal by way of this node.
    neighbour.inSinkTree = node.inSinkTree;
    neighbour.parent = Sister(arc);
    neighbour.time = node.time;
    neighbour.distance = node.distance + 1;
  }
  return kNone;
}

void MaxFlowGraph::Augment(ArcId bridge)
{
  const NodeId sourceLeaf = m_Arcs[Sister(bridge)].head;
  const NodeId sinkLeaf = m_Arcs[bridge].head;
  const float amount = std::min({m_Arcs[bridge].residual, Bottleneck(sourceLeaf), Bottleneck(sinkLeaf)});
  m_Arcs[bridge].residual -= amount;
  m_Arcs[Sister(bridge)].residual += amount;
  Push(sourceLeaf, amount);
  Push(sinkLeaf, amount);
  m_Flow += amount;
}

/// The least residual capacity between a node and its terminal.
float MaxFlowGraph::Bottleneck(NodeId leaf) const
{
  float least = std::numeric_limits<float>::max();
  const Node* node = &m_Nodes[leaf];
  for (; node->parent != kTerminal; node = &m_Nodes[m_Arcs[node->parent].head])
    least = std::min(least, m_Arcs[Carrier(Sister(node->parent), node->inSinkTree)].residual);
  return std::min(least, std::abs(node->terminal));
}

/// Sends flow between a node and its terminal; a node whose link to its parent is used up becomes an orphan.
void MaxFlowGraph::Push(NodeId leaf, float amount)
{
  const auto orphan = [this](NodeId id) {
    m_Nodes[id].parent = kOrphan;
    m_Orphans.push_front(id);
  };

  const bool inSinkTree = m_Nodes[leaf].inSinkTree;
  NodeId id = leaf;
  for (ArcId up = m_Nodes[id].parent; up != kTerminal; up = m_Nodes[id].parent)
  {
    const ArcId carrier = Carrier(Sister(up), inSinkTree);
    m_Arcs[Sister(carrier)].residual += amount;
    m_Arcs[carrier].residual -= amount;
    if (m_Arcs[carrier].residual == 0)
      orphan(id);
    id = m_Arcs[up].head;
  }
  m_Nodes[id].terminal += inSinkTree ? amount : -amount;
  if (m_Nodes[id].terminal == 0)
    orphan(id);
}

void MaxFlowGraph::AdoptOrphans()
{
  while (!m_Orphans.empty())
  {
    const NodeId orphan = m_Orphans.front();
    m_Orphans.pop_front();
    if (!FindParent(orphan))
      Release(orphan);
  }
}

/// Attaches the orphan to the neighbour in its tree that is nearest to the terminal, if any still reaches it.
bool MaxFlowGraph::FindParent(NodeId id)
{
  Node& orphan = m_Nodes[id];
  ArcId best = kNone;
  std::int32_t least = kUnreachable;
  for (ArcId arc = orphan.firstArc; arc != kNone; arc = m_Arcs[arc].next)
  {
    if (m_Arcs[Carrier(Sister(arc), orphan.inSinkTree)].residual == 0)
      continue;
    const Node& neighbour = m_Nodes[m_Arcs[arc].head];
    if (neighbour.parent == kFree || neighbour.inSinkTree != orphan.inSinkTree)
      continue;
    if (const std::int32_t distance = DistanceToTerminal(m_Arcs[arc].head); distance < least)
    {
      best = arc;
      least = distance;
    }
  }
  if (best == kNone)
    return false;

  orphan.parent = best;
  orphan.time = m_Time;
  orphan.distance = least + 1;
  return true;
}

/// `kUnreachable` when the chain of parents ends at an orphan. Otherwise the chain is stamped with its distances,
/// which shortens the later walks of this round.
std::int32_t MaxFlowGraph::DistanceToTerminal(NodeId start)
{
  const auto parentOf = [this](const Node* node) { return &m_Nodes[m_Arcs[node->parent].head]; };

  Node* known = &m_Nodes[start];
  std::int32_t steps = 0;
  for (; known->time != m_Time && known->parent != kTerminal; known = parentOf(known), ++steps)
  {
    if (known->parent == kOrphan)
      return kUnreachable;
  }
  known->time = m_Time;

  for (Node* node = &m_Nodes[start]; node != known; node = parentOf(node), --steps)
  {
    node->time = m_Time;
    node->distance = known->distance + steps;
  }
  return m_Nodes[start].distance;
}

/// Takes an orphan out of its tree: its children become orphans, and neighbours that could take it back grow again.
void MaxFlowGraph::Release(NodeId id)
{
  Node& orphan = m_Nodes[id];
  orphan.parent = kFree;
  for (ArcId arc = orphan.firstArc; arc != kNone; arc = m_Arcs[arc].next)
  {
    const NodeId head = m_Arcs[arc].head;
    Node& neighbour = m_Nodes[head];
    if (neighbour.parent == kFree || neighbour.inSinkTree != orphan.inSinkTree)
      continue;
    if (m_Arcs[Carrier(Sister(arc), orphan.inSinkTree)].residual != 0)
      Activate(head);
    if (neighbour.parent == Sister(arc))
    {
      neighbour.parent = kOrphan;
      m_Orphans.push_back(head);
    }
  }
}

} // namespace vesk
