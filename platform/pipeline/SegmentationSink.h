#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/WeakPointer.h"
#include "platform/pipeline/NonBlockingAlgorithm.h"

namespace vesk
{

/// A background algorithm that derives something from a segmentation, and shows it below that segmentation's node.
///
/// Parameters: "Input" (the image), "Group node" (that node; null at first) and "Show result" (true at first).
class SegmentationSink : public NonBlockingAlgorithm
{
public:
  VESK_CLASS(SegmentationSink, NonBlockingAlgorithm);

  /// The sink does not keep the storage alive.
  void SetDataStorage(DataStorage* storage) { m_DataStorage = storage; }
  DataStorage* GetDataStorage() const { return m_DataStorage; }

protected:
  SegmentationSink() = default;

  /// Takes the storage, the group node and "Show result" from another sink.
  void Initialize(const NonBlockingAlgorithm* other) override;

  /// When there are an input image and a group node.
  bool ReadyToRun() override;

  DataNode* GetGroupNode() const { return GetPointerParameter<DataNode>("Group node"); }

  /// The group node's first child of that name, or null.
  DataNode* LookForPointerTargetBelowGroupNode(std::string_view name) const;

  /// At the top level when there is no group node. Throws without a storage, or when the group node has left it.
  void InsertBelowGroupNode(DataNode* node);

private:
  WeakPointer<DataStorage> m_DataStorage;
};

} // namespace vesk
