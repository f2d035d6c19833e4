#pragma once

#include "segmentation/graphcut/GraphCutSegmentationFilter.h"
#include "segmentation/graphcut/GridMaxFlowGraph.h"

namespace itk
{

/// The graph cut on the six-connected voxel grid. A voxel that the cut leaves with neither kind of seed is background.
/// Between runs the filter keeps 57 bytes a voxel; when they cannot be had, the update throws `ExceptionObject`.
template <typename TInputImage, typename TOutputImage>
class GraphCutSegmentationGridGraphFilter : public GraphCutSegmentationFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(GraphCutSegmentationGridGraphFilter, GraphCutSegmentationFilter<TInputImage, TOutputImage>);
  VESK_NEW();

protected:
  GraphCutSegmentationGridGraphFilter() = default;

  /// The terminals have numbers, but no nodes.
  void GenerateGraph() override;
  void AllocateGraph(int nodeCount) override;
  void AddVoxelNode(int, int, int) override {}

  void AddTerminalLink(int node, int terminal) override;
  void ResetTerminalLinks() override;
  void SetCostWeights() override;
  void ComputeMaxFlow() override;

  /// Sets the edges to the voxel's +x, +y and +z neighbours. Threads call it concurrently.
  virtual void SetVoxelEdgeWeights(int x, int y, int z);

private:
  std::optional<GridMaxFlowGraph> m_Graph;
};

#define VESK_DECLARE(TInput, TOutput)                                                                                  \
  extern template class GraphCutSegmentationGridGraphFilter<Image<TInput, 3>, Image<TOutput, 3>>;
VESK_FOR_EACH_GRAPH_CUT(VESK_DECLARE)
#undef VESK_DECLARE

} // namespace itk
