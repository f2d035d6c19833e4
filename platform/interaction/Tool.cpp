#include "platform/interaction/Tool.h"

#include "platform/interaction/ToolManager.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"

namespace vesk
{

DataStorage* Tool::GetDataStorage() const
{
  return m_ToolManager ? m_ToolManager->GetDataStorage() : nullptr;
}

DataNode* Tool::GetReferenceNode() const
{
  return m_ToolManager ? m_ToolManager->GetReferenceData(0) : nullptr;
}

DataNode* Tool::GetWorkingNode() const
{
  return m_ToolManager ? m_ToolManager->GetWorkingData(0) : nullptr;
}

void Tool::SetFeedbackNodeShown(DataNode* node, bool shown) const
{
  DataStorage* storage = GetDataStorage();
  if (!storage || storage->Exists(node) == shown)
    return;
  if (shown)
    storage->Add(node);
  else
    storage->Remove(node);
}

void Tool::SwitchOff()
{
  if (m_ToolManager)
    m_ToolManager->ActivateTool(ToolManager::kNoTool);
}

void Tool::RequestUpdateOfSender(const Event& event)
{
  if (const BaseRenderer* sender = event.GetSender())
    RenderingManager::GetInstance()->RequestUpdate(sender->GetRenderWindow());
}

} // namespace vesk
