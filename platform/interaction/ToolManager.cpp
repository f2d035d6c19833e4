#include "platform/interaction/ToolManager.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

namespace vesk
{

namespace
{

DataNode* NodeAt(const DataStorage::Nodes& nodes, unsigned index)
{
  return index < nodes.size() ? nodes[index].GetPointer() : nullptr;
}

DataStorage::Nodes WithNullInPlaceOf(DataStorage::Nodes nodes, const DataNode* gone)
{
  for (DataNode::Pointer& node : nodes)
    if (node == gone)
      node = nullptr;
  return nodes;
}

void Replace(DataStorage::Nodes& nodes, DataStorage::Nodes replacement, const Message<>& changed)
{
  if (nodes == replacement)
    return;
  nodes = std::move(replacement);
  changed.Send();
}

} // namespace

ToolManager::Pointer ToolManager::New(DataStorage* storage)
{
  const Pointer manager = Adopt(new Self(storage));
  for (Tool* tool : CreateAll<Tool>(kToolKey.text))
    manager->AddTool(tool);
  return manager;
}

ToolManager::ToolManager(DataStorage* storage) : m_DataStorage(storage)
{
  if (m_DataStorage)
    m_DataStorage->RemoveNodeEvent.AddListener(this, &ToolManager::ForgetNode);
  GlobalInteraction::GetInstance()->AddListener(this);
}

ToolManager::~ToolManager()
{
  ActivateTool(kNoTool);

  GlobalInteraction::GetInstance()->RemoveListener(this);
  if (m_DataStorage)
    m_DataStorage->RemoveNodeEvent.RemoveListeners(this);
  for (Tool* tool : m_Tools)
  {
    tool->ErrorMessage.RemoveListeners(this);
    tool->SetToolManager(nullptr);
  }
}

int ToolManager::AddTool(Tool* tool)
{
  m_Tools.emplace_back(tool);
  tool->SetToolManager(this);
  tool->ErrorMessage.AddListener(this, [this](const std::string& text) { ToolErrorMessage.Send(text); });
  return static_cast<int>(m_Tools.size()) - 1;
}

Tool* ToolManager::GetToolById(int id) const
{
  return id >= 0 && id < std::ssize(m_Tools) ? m_Tools[id].GetPointer() : nullptr;
}

bool ToolManager::ActivateTool(int id)
{
  Tool* tool = GetToolById(id);
  if (!tool && id != kNoTool)
    return false;
  if (id == m_ActiveToolId)
    return true;

  // Each call out of the manager may come back here, and leave another tool active than before.
  while (m_ActiveToolId != kNoTool)
    DeactivateTool();
  if (!tool)
    return true;

  m_ActiveToolId = id;
  ActiveToolChanged.Send();
  if (m_ActiveToolId != id || CallTool(*tool, [&] { tool->Activated(); }))
    return true;

  if (m_ActiveToolId == id)
    DeactivateTool();
  return false;
}

void ToolManager::DeactivateTool()
{
  Tool* tool = GetActiveTool();
  m_ActiveToolId = kNoTool;
  CallTool(*tool, [&] {
    tool->ResetToStartState();
    tool->Deactivated();
  });
  ActiveToolChanged.Send();
}

bool ToolManager::HandleEvent(const StateEvent* stateEvent)
{
  Tool* tool = GetActiveTool();
  if (!tool)
    return false;

  // An event that made the tool throw was meant for it all the same.
  bool used = true;
  CallTool(*tool, [&] { used = tool->HandleEvent(stateEvent); });
  return used;
}

bool ToolManager::CallTool(const Tool& tool, const std::function<void()>& call)
{
  try
  {
    call();
    return true;
  }
  catch (const std::exception& error)
  {
    const std::string text = VESK_TEXT("The tool \"" << tool.GetName() << "\" failed: " << MessageOf(error));
    VESK_ERROR << text;
    ToolErrorMessage.Send(text);
    return false;
  }
}

DataNode* ToolManager::GetReferenceData(unsigned index) const
{
  return NodeAt(m_ReferenceData, index);
}

DataNode* ToolManager::GetWorkingData(unsigned index) const
{
  return NodeAt(m_WorkingData, index);
}

void ToolManager::SetReferenceData(DataStorage::Nodes nodes)
{
  Replace(m_ReferenceData, std::move(nodes), ReferenceDataChanged);
}

void ToolManager::SetWorkingData(DataStorage::Nodes nodes)
{
  Replace(m_WorkingData, std::move(nodes), WorkingDataChanged);
}

void ToolManager::ForgetNode(DataNode* node)
{
  SetReferenceData(WithNullInPlaceOf(m_ReferenceData, node));
  SetWorkingData(WithNullInPlaceOf(m_WorkingData, node));
}

} // namespace vesk
