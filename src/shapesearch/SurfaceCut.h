#pragma once

#include "shapesearch/MaxFlowGraph.h"

#include <span>
#include <utility>
#include <vector>

namespace vesk
{

/// Chooses one of a row of candidates for every landmark at once, so that the summed penalty is least and the choices
/// of neighbours stay close. It is a minimum cut through one column of nodes for each landmark (Li, Wu, Chen and
/// Sonka, "Optimal surface segmentation in volumetric images", 2006). The graph is built once and serves every call.
class SurfaceCut
{
public:
  using Neighbours = std::pair<unsigned int, unsigned int>;

  /// The choices of two neighbours differ by at most `maximumShift`.
  SurfaceCut(unsigned int landmarks, std::span<const Neighbours> neighbours, unsigned int candidates,
             unsigned int maximumShift);

  /// What a cost in [0, 1] adds to the sum: the negative logarithm of a probability from 0.96 down to 0.04.
  static float Penalty(float cost);

  /// `costs` holds the row of each landmark in turn. Returns each landmark's candidate index; among equally good
  /// choices, the lowest. Throws when a cost has no finite penalty.
  std::vector<unsigned int> Choose(std::span<const float> costs);

private:
  MaxFlowGraph::NodeId Node(unsigned int landmark, unsigned int candidate) const;
  void SetColumn(unsigned int landmark, std::span<const float> costs);

  unsigned int m_Landmarks;
  unsigned int m_Candidates;
  MaxFlowGraph m_Graph;
  std::vector<MaxFlowGraph::ArcId> m_ColumnArcs; ///< by node, to the node below
  std::vector<MaxFlowGraph::ArcId> m_ShiftArcs;
};

} // namespace vesk
