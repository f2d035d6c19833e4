#pragma once

#include "platform/data/PointSet.h"
#include "platform/data/UIDGenerator.h"
#include "platform/pipeline/SegmentationSink.h"

namespace vesk
{

/// Measures the `LargestSliceDiameter` of the "Input" mask in the background. The result is a line in the group node's
/// child "segmentation diameter", and that node's properties "diameter" (millimetres) and "diameter node". A later run
/// updates all of them. The group node is read when the run ends, so leave it alone until then.
///
/// With nothing to measure the diameter is 0 and the line has no points. An unsupported pixel type fails the run.
///
/// A new line shares the group node's visibility while the parameter "Sync visibility" is true, as it is at first, and
/// otherwise starts as "Show result" says.
class ShowSegmentationDiameter : public SegmentationSink
{
public:
  VESK_CLASS(ShowSegmentationDiameter, SegmentationSink);
  VESK_NEW_ALGORITHM();

protected:
  ShowSegmentationDiameter() = default;

  void Initialize(const NonBlockingAlgorithm* other) override;
  bool ThreadedUpdateFunction() override;
  void ThreadedUpdateSuccessful() override;

private:
  DataNode::Pointer MakeResultNode(const DataNode* group) const;

  UIDGenerator m_UIDGenerator{"Diameter_", 8};

  // Written by the worker, and read once it has finished.
  float m_Diameter = 0;
  PointSet::Pointer m_PointSet;
};

} // namespace vesk
