#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/WeakPointer.h"

namespace vesk
{

/// Turns the data of one node into something that a view can draw. `GLMapper2D` and `VtkMapper3D` are the two kinds.
class Mapper : public itk::Object
{
public:
  VESK_CLASS(Mapper, itk::Object);

  /// What every node that is drawn should have: "visible".
  static void SetDefaultProperties(DataNode* node, BaseRenderer* renderer = nullptr, bool overwrite = false);

  /// The node need not be in a data storage. The mapper does not keep it alive.
  void SetDataNode(DataNode* node) { m_DataNode = node; }
  DataNode* GetDataNode() const { return m_DataNode; }

  /// Null without a node.
  BaseData* GetData() const;

  /// False without a node.
  bool IsVisible(const BaseRenderer* renderer) const;

  /// The step of the data that the last `Update` chose. The data may lack it: see `BaseRenderer::GetTimeStep`.
  unsigned GetTimeStep() const { return m_TimeStep; }

  /// For a mapper that draws a part of what `outer` draws, and is owned by it: it then always takes `outer`'s time
  /// step.
  void SetOuterMapper(const Mapper* outer) { m_OuterMapper = outer; }

  /// Chooses the time step (0 for a null renderer), calls `GenerateData()` if that is out of date, and then
  /// `GenerateData(renderer)`.
  virtual void Update(BaseRenderer* renderer);

protected:
  Mapper() = default;

  /// The work that depends on the data alone. It may modify the data without causing another call.
  virtual void GenerateData() {}

  /// The work for each render.
  virtual void GenerateData(BaseRenderer* /*renderer*/) {}

  /// Whether the data is newer than the last `GenerateData()`. Another data object or time step is out of date in any
  /// case. Override this for data that changes without being marked modified.
  virtual bool IsOutOfDate() const;

  template <class TData>
  TData* GetDataAs() const
  {
    return dynamic_cast<TData*>(GetData());
  }

  /// When `GenerateData()` last returned; the beginning of time once the node has other data.
  itk::TimeStamp m_LastUpdateTime;

private:
  unsigned ChooseTimeStep(const BaseRenderer* renderer) const;

  WeakPointer<DataNode> m_DataNode;
  WeakPointer<BaseData> m_GeneratedData;
  const Mapper* m_OuterMapper = nullptr;
  unsigned m_TimeStep = 0;
  std::optional<unsigned> m_GeneratedTimeStep;
};

} // namespace vesk
