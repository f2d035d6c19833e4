#include "shapesearch/SurfaceCut.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A landmark's choice is the highest node of its column on the source side. Arcs that no cut can afford lead from each
// node to the nodes that must then be on the source side too: the one below it, and in each neighbour's column the one
// that is lower by the maximum shift.

namespace vesk
{
namespace
{

constexpr float kUncuttable = std::numeric_limits<float>::max();

/// The highest row of values that nowhere exceeds the penalties, falls toward their minimum and rises after it.
std::vector<float> Valley(std::vector<float> penalties)
{
  const std::size_t lowest = std::ranges::min_element(penalties) - penalties.begin();
  for (std::size_t c = 1; c < lowest; ++c)
    penalties[c] = std::min(penalties[c], penalties[c - 1]);
  for (std::size_t c = penalties.size() - 1; c > lowest; --c)
    penalties[c - 1] = std::min(penalties[c - 1], penalties[c]);
  return penalties;
}

} // namespace

SurfaceCut::SurfaceCut(unsigned int landmarks, std::span<const Neighbours> neighbours, unsigned int candidates,
                       unsigned int maximumShift)
  : m_Landmarks(landmarks), m_Candidates(candidates), m_ColumnArcs(landmarks * candidates)
{
  std::vector<std::vector<unsigned int>> neighboursOf(landmarks);
  for (const auto& [a, b] : neighbours)
  {
    neighboursOf[a].push_back(b);
    neighboursOf[b].push_back(a);
  }

  for (unsigned int node = 0; node < landmarks * candidates; ++node)
    m_Graph.AddNode();
  for (unsigned int landmark = 0; landmark < landmarks; ++landmark)
  {
    for (unsigned int c = 1; c < candidates; ++c)
    {
      const MaxFlowGraph::NodeId node = Node(landmark, c);
      if (c > maximumShift)
      {
        for (const unsigned int neighbour : neighboursOf[landmark])
          m_ShiftArcs.push_back(m_Graph.AddEdgePair(node, Node(neighbour, c - maximumShift)));
      }
      m_ColumnArcs[node] = m_Graph.AddEdgePair(node, Node(landmark, c - 1));
    }
  }
}

float SurfaceCut::Penalty(float cost)
{
  const auto penalty = static_cast<float>(-std::log(0.96 - 0.92 * cost));
  if (!std::isfinite(penalty))
    VESK_THROW_FROM("SurfaceCut", "The cost " << cost << " is out of range.");
  return penalty;
}

std::vector<unsigned int> SurfaceCut::Choose(std::span<const float> costs)
{
  if (costs.empty() || costs.size() != m_ColumnArcs.size())
    VESK_THROW_FROM("SurfaceCut", "Every landmark needs a cost for each of its candidates.");

  m_Graph.ResetFlow();
  for (const MaxFlowGraph::ArcId arc : m_ShiftArcs)
    m_Graph.SetEdgeCapacities(arc, kUncuttable, 0);
  for (unsigned int landmark = 0; landmark < m_Landmarks; ++landmark)
    SetColumn(landmark, costs.subspan(Node(landmark, 0), m_Candidates));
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

/// Makes the cut just above each node cost that candidate's penalty, up to a constant. The steps of the valley are the
/// terminal weights, and what a penalty has above the valley lies on the upward arc. All of it could go into the
/// terminal weights, but the search would then spend most of its time on flow that never leaves its column.
void SurfaceCut::SetColumn(unsigned int landmark, std::span<const float> costs)
{
  std::vector<float> penalties(costs.size());
  std::ranges::transform(costs, penalties.begin(), Penalty);
  const std::vector<float> valley = Valley(penalties);

  m_Graph.SetTerminalWeights(Node(landmark, 0), kUncuttable, 0);
  for (unsigned int c = 1; c < m_Candidates; ++c)
  {
    const MaxFlowGraph::NodeId node = Node(landmark, c);
    const float step = valley[c] - valley[c - 1];
    m_Graph.SetTerminalWeights(node, std::max(-step, 0.0f), std::max(step, 0.0f));
    m_Graph.SetEdgeCapacities(m_ColumnArcs[node], kUncuttable, penalties[c - 1] - valley[c - 1]);
  }
}

} // namespace vesk
