#include "platform/pipeline/SegmentationSink.h"

#include "platform/common/Error.h"
#include "platform/data/Image.h"

namespace vesk
{

void SegmentationSink::Initialize(const NonBlockingAlgorithm* other)
{
  Superclass::Initialize(other);
  const auto* sink = dynamic_cast<const SegmentationSink*>(other);
  if (sink)
    SetDataStorage(sink->GetDataStorage());
  SetPointerParameter("Group node", sink ? sink->GetGroupNode() : nullptr);
  SetParameter("Show result", !sink || sink->GetParameter<bool>("Show result"));
}

bool SegmentationSink::ReadyToRun()
{
  return HasParameter("Input") && GetPointerParameter<Image>("Input") && GetGroupNode();
}

DataNode* SegmentationSink::LookForPointerTargetBelowGroupNode(std::string_view name) const
{
  return m_DataStorage ? m_DataStorage->GetNamedDerivedNode(name, GetGroupNode()) : nullptr;
}

void SegmentationSink::InsertBelowGroupNode(DataNode* node)
{
  if (!m_DataStorage)
    VESK_THROW("There is no data storage for the result.");
  m_DataStorage->Add(node, GetGroupNode());
}

} // namespace vesk
