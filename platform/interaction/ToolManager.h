#pragma once

#include "platform/data/DataStorage.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/interaction/Tool.h"

#include <vector>

namespace vesk
{

/// Owns the tools, of which at most one is active, and the choice of nodes that they work on.
///
/// A `std::exception` that leaves a tool is logged and sent as `ToolErrorMessage`; it never leaves the manager.
class ToolManager : public itk::Object, private EventListener
{
public:
  VESK_CLASS(ToolManager, itk::Object);

  static constexpr int kNoTool = -1;

  /// With one tool of each class that is offered under `kToolKey`. The storage may be null.
  static Pointer New(DataStorage* storage);

  /// For a tool that has no factory. Returns its id.
  int AddTool(Tool* tool);

  /// A tool's id is its index here.
  const std::vector<Tool::Pointer>& GetTools() const { return m_Tools; }

  /// Null for an id that no tool has.
  Tool* GetToolById(int id) const;

  /// The first tool of that class, or `kNoTool`.
  template <class TTool>
  int GetToolIdByToolType() const
  {
    for (int id = 0; id < std::ssize(m_Tools); ++id)
      if (dynamic_cast<TTool*>(GetToolById(id)))
        return id;
    return kNoTool;
  }

  /// Deactivates the active tool, and activates that one; nothing happens if it is active already. A tool may call this
  /// from its handlers and from its `Activated`.
  ///
  /// False for an unknown id, which changes nothing, and when `Activated` threw, which leaves no tool active.
  bool ActivateTool(int id);

  int GetActiveToolID() const { return m_ActiveToolId; }
  Tool* GetActiveTool() const { return GetToolById(m_ActiveToolId); }

  DataStorage* GetDataStorage() const { return m_DataStorage; }

  /// The scans that tools read, and the nodes that they edit. Null for an index without a node. A node that leaves the
  /// data storage leaves a null behind, so the others keep their indices.
  DataNode* GetReferenceData(unsigned index) const;
  DataNode* GetWorkingData(unsigned index) const;

  /// These replace the whole list.
  void SetReferenceData(DataStorage::Nodes nodes);
  void SetReferenceData(DataNode* node) { SetReferenceData(DataStorage::Nodes{node}); }
  void SetWorkingData(DataStorage::Nodes nodes);
  void SetWorkingData(DataNode* node) { SetWorkingData(DataStorage::Nodes{node}); }

  /// Sent after a tool's `Deactivated`, and before a tool's `Activated`, so that its panel is there in time.
  Message<> ActiveToolChanged;

  /// Sent by a tool that has put its result into the data storage.
  Message<> NewNodesGenerated;

  Message<> ReferenceDataChanged;
  Message<> WorkingDataChanged;

  /// A text for the user: the `ErrorMessage` of any tool, or an exception that left one.
  Message<const std::string&> ToolErrorMessage;

protected:
  explicit ToolManager(DataStorage* storage);

  /// Deactivates the active tool.
  ~ToolManager() override;

private:
  bool HandleEvent(const StateEvent* stateEvent) override;

  void DeactivateTool();
  void ForgetNode(DataNode* node);

  /// False when `call` threw.
  bool CallTool(const Tool& tool, const std::function<void()>& call);

  DataStorage::Pointer m_DataStorage;
  std::vector<Tool::Pointer> m_Tools;
  int m_ActiveToolId = kNoTool;
  DataStorage::Nodes m_ReferenceData;
  DataStorage::Nodes m_WorkingData;
};

} // namespace vesk
