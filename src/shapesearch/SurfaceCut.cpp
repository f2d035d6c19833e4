#include "shapesearch/SurfaceCut.h"

#include "platform/common/Error.h"

#include <cmath>
#include <limits>

// A landmark's choice is the highest node of its column on the source side. Arcs that no cut can afford lead from each
// node to the nodes that must then be on the source side too, and the terminal weights of a column are the steps
// between its penalties, so that they add up to the penalty of the choice.

namespace vesk
{
namespace
{

constexpr float kUncuttable = std::numeric_limits<float>::max();

} // namespace

SurfaceCut::SurfaceCut(unsigned int landmarks, std::span<const Neighbours> neighbours, unsigned int candidates,
                       unsigned int maximumShift)
  : m_Landmarks(landmarks), m_Candidates(candidates)
{
  std::vector<std::vector<unsigned int>> neighboursOf(landmarks);
  for (const auto& [a, b] : neighbours)
  {
    neighboursOf[a].push_back(b);
    neighboursOf[b].push_back(a);
  }

  for (unsigned int node = 0; node < landmarks * candidates; ++node)
    m_Graph.AddNode();
  for (const auto& [a, b] : neighbours)
    m_TwoWayArcs.push_back(m_Graph.AddEdgePair(Node(a, 0), Node(b, 0)));
  for (unsigned int landmark = 0; landmark < landmarks; ++landmark)
  {
    for (unsigned int c = 1; c < candidates; ++c)
    {
      m_OneWayArcs.push_back(m_Graph.AddEdgePair(Node(landmark, c), Node(landmark, c - 1)));
      if (c <= maximumShift)
        continue;
      for (const unsigned int neighbour : neighboursOf[landmark])
        m_OneWayArcs.push_back(m_Graph.AddEdgePair(Node(landmark, c), Node(neighbour, c - maximumShift)));
    }
  }
}

float SurfaceCut::Penalty(float cost)
{
  return static_cast<float>(-std::log(0.96 - 0.92 * cost));
}

std::vector<unsigned int> SurfaceCut::Choose(std::span<const float> costs)
{
  SetCapacities(costs);
  m_Graph.ComputeMaxFlow();

  std::vector<unsigned int> choices(m_Landmarks, m_Candidates - 1);
  for (unsigned int landmark = 0; landmark < m_Landmarks; ++landmark)
  {
    unsigned int& choice = choices[landmark];
    while (choice > 0 && m_Graph.GetSegment(Node(landmark, choice)) == MaxFlowGraph::Sink)
      --choice;
  }
  return choices;
}

MaxFlowGraph::NodeId SurfaceCut::Node(unsigned int landmark, unsigned int candidate) const
{
  return static_cast<MaxFlowGraph::NodeId>(landmark * m_Candidates + candidate);
}

void SurfaceCut::SetCapacities(std::span<const float> costs)
{
  if (costs.empty() || costs.size() != std::size_t{m_Landmarks} * m_Candidates)
    VESK_THROW_FROM("SurfaceCut", "Every landmark needs a cost for each of its candidates.");

  for (const MaxFlowGraph::ArcId arc : m_OneWayArcs)
    m_Graph.SetEdgeCapacities(arc, kUncuttable, 0);
  for (const MaxFlowGraph::ArcId arc : m_TwoWayArcs)
    m_Graph.SetEdgeCapacities(arc, kUncuttable, kUncuttable);
  m_Graph.ResetFlow();

  const auto setWeight = [this](MaxFlowGraph::NodeId node, float weight) {
    m_Graph.SetTerminalWeights(node, std::max(-weight, 0.0f), std::max(weight, 0.0f));
  };

  double bottomLayer = 0;
  for (unsigned int landmark = 0; landmark < m_Landmarks; ++landmark)
  {
    float below = 0;
    for (unsigned int c = 0; c < m_Candidates; ++c)
    {
      const MaxFlowGraph::NodeId node = Node(landmark, c);
      const float penalty = Penalty(costs[node]);
      if (!std::isfinite(penalty))
        VESK_THROW_FROM("SurfaceCut", "The cost " << costs[node] << " is out of range.");
      setWeight(node, penalty - std::exchange(below, penalty));
      if (c == 0)
        bottomLayer += penalty;
    }
  }

  // The bottom layer hangs together, so one node that outweighs it keeps all of it on the source side.
  setWeight(Node(0, 0), static_cast<float>(Penalty(costs[0]) - (bottomLayer + 1.0)));
}

} // namespace vesk
