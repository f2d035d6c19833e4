#include "segmentation/graphcut/GraphCutSegmentationGridGraphFilter.h"

#include "platform/common/Log.h"

#include <iostream>

namespace itk
{

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::GenerateGraph()
{
  this->RecordGrid();
  this->m_NodeCount = this->m_VoxelCount;
  AllocateGraph(this->m_NodeCount);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::AllocateGraph(int nodeCount)
{
  try
  {
    m_Graph.emplace(this->m_SizeX, this->m_SizeY, this->m_SizeZ).SetNodeCount(nodeCount);
  }
  catch (const std::exception& error)
  {
    m_Graph.reset();
    VESK_PRINT << "Exception caught: " << error.what();
    VESK_THROW("There is not enough memory for a graph of " << nodeCount << " nodes.");
  }
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::AddTerminalLink(int node, int terminal)
{
  if (node >= this->m_NodeCount)
    return;
  if (terminal == this->m_SourceIndex)
    m_Graph->AddTerminalWeights(node, this->kSeedCapacity, 0);
  else if (terminal == this->m_SinkIndex)
    m_Graph->AddTerminalWeights(node, 0, this->kSeedCapacity);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::ResetTerminalLinks()
{
  for (int node = 0; node < this->m_NodeCount; ++node)
    m_Graph->ClearTerminalCapacity(node);
  m_Graph->ResetFlow();
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::SetCostWeights()
{
  const auto setSlice = [this](SizeValueType z) {
    for (int y = 0; y < this->m_SizeY; ++y)
      for (int x = 0; x < this->m_SizeX; ++x)
        SetVoxelEdgeWeights(x, y, static_cast<int>(z));
  };
  this->GetMultiThreader()->ParallelizeArray(0, this->m_SizeZ, setSlice, nullptr);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::SetVoxelEdgeWeights(int x, int y, int z)
{
  const bool symmetric = this->GetCostWeights().m_PolarityWeight == 0;
  const Index<3> end{{this->m_SizeX, this->m_SizeY, this->m_SizeZ}};
  const Index<3> p{{x, y, z}};
  for (int axis = 0; axis < 3; ++axis)
  {
    Index<3> q = p;
    if (++q[axis] == end[axis])
      continue;
    const float forward = this->ComputeEdgeWeight(p, q);
    m_Graph->AddEdge(this->NodeAt(p), this->NodeAt(q), forward, symmetric ? forward : this->ComputeEdgeWeight(q, p));
  }
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::ComputeMaxFlow()
{
  m_Graph->MaxFlow();
  const auto labels = segmentation::Voxels(*this->GetOutput());
  for (int node = 0; node < this->m_VoxelCount; ++node)
    labels[node] = m_Graph->GetSegment(node) == GridMaxFlowGraph::SOURCE ? 1 : 0;
}

#define VESK_INSTANTIATE(TInput, TOutput)                                                                              \
  template class GraphCutSegmentationGridGraphFilter<Image<TInput, 3>, Image<TOutput, 3>>;
VESK_FOR_EACH_GRAPH_CUT(VESK_INSTANTIATE)

} // namespace itk
