#include "apps/workbench/Workspace.h"

#include "apps/workbench/Measures.h"
#include "apps/workbench/NodeKinds.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/SaveNode.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/Lesion.h"

#include <ranges>

namespace vesk
{

Workspace::Workspace(DataStorage* storage, QObject* parent)
  : QObject(parent), m_Storage(storage), m_ToolManager(ToolManager::New(storage)), m_ToolHost(*m_ToolManager)
{
  m_ChangeTimer.setSingleShot(true);
  connect(&m_ChangeTimer, &QTimer::timeout, this, &Workspace::AnnounceChanges);
  ListenToToolkit();
}

void Workspace::ListenToToolkit()
{
  m_Storage->AddNodeEvent.AddListener(this, [this](DataNode*) { NoteChange(); });
  m_Storage->ChangedNodeEvent.AddListener(this, [this](DataNode*) { NoteChange(); });
  m_Storage->RemoveNodeEvent.AddListener(this, [this](DataNode* node) {
    m_Saved.erase(node);
    m_OpenedBeside.erase(node);
    m_HiddenWithScan.erase(node);
    if (m_Selected == node)
      m_Selected = nullptr;
    NoteChange();
  });

  m_ToolManager->ActiveToolChanged.AddListener(this, &Workspace::NoteChange);
  m_ToolManager->ReferenceDataChanged.AddListener(this, &Workspace::NoteChange);
  m_ToolManager->NewNodesGenerated.AddListener(this, &Workspace::FollowNewResult);
  m_ToolManager->WorkingDataChanged.AddListener(this, [this] {
    m_Selected = m_ToolManager->GetWorkingData(0);
    NoteChange();
  });
  for (Tool* tool : m_ToolManager->GetTools())
    tool->GUIProcessEventsMessage.AddListener(this, &Workspace::MarkBusy);

  RenderingManager::GetInstance()->GetTimeStepper().Changed.AddListener(this, &Workspace::NoteChange);
  GlobalInteraction::GetInstance()->AddListener(this);
}

Workspace::~Workspace()
{
  m_ToolHost.SwitchOff();

  GlobalInteraction::GetInstance()->RemoveListener(this);
  RenderingManager::GetInstance()->GetTimeStepper().Changed.RemoveListeners(this);
  for (Tool* tool : m_ToolManager->GetTools())
    tool->GUIProcessEventsMessage.RemoveListeners(this);
  for (auto* message : {&m_ToolManager->ActiveToolChanged, &m_ToolManager->ReferenceDataChanged,
                        &m_ToolManager->NewNodesGenerated, &m_ToolManager->WorkingDataChanged})
    message->RemoveListeners(this);
  for (auto* message : {&m_Storage->AddNodeEvent, &m_Storage->ChangedNodeEvent, &m_Storage->RemoveNodeEvent})
    message->RemoveListeners(this);
}

bool Workspace::HandleEvent(const StateEvent* stateEvent)
{
  const Event* event = EventAs<Event>(stateEvent);
  if (!event)
    return false;

  const Gesture& gesture = event->GetGesture();
  const bool isNextAttempt = gesture.type == EventType::MousePress && gesture.button == MouseButton::Left &&
                             m_ToolManager->GetActiveTool() && !IsBusy();
  if (isNextAttempt)
    m_Warnings.Clear();

  // A tool that edits voxels in place tells no node, so the end of every stroke counts as a change.
  if (gesture.type == EventType::MouseRelease)
    NoteChange();
  return false;
}

void Workspace::AnnounceChanges()
{
  if (!IsBusy())
    UpdateLesionDiameters(*m_Storage);
  Q_EMIT Changed();
}

// Qt holds a deferred deletion back until the code that asked for it has returned to the event loop, however many
// events that code lets through before. So the marker lives exactly as long as the run, also one that throws.
void Workspace::MarkBusy()
{
  if (IsBusy())
    return;

  m_BusyMarker = new QObject(this);
  connect(m_BusyMarker, &QObject::destroyed, this, [this] {
    Q_EMIT BusyChanged(false);
    NoteChange();
  });
  m_BusyMarker->deleteLater();
  Q_EMIT BusyChanged(true);
}

DataStorage::Nodes Workspace::Open(const std::filesystem::path& path)
{
  const DataStorage::Nodes before = m_Storage->GetAll();
  const auto factory = DataNodeFactory::New();
  factory->SetFileName(path.string());
  factory->SetDataStorage(m_Storage);
  factory->Update();
  for (DataNode* node : factory->GetOutputs())
    m_Storage->Add(node);

  // A scene's reader adds its nodes itself.
  DataStorage::Nodes added = m_Storage->GetAll();
  std::erase_if(added, [&](const DataNode::Pointer& node) { return std::ranges::count(before, node) > 0; });
  ChooseAmong(added);
  for (const DataNode* node : added)
  {
    MarkSaved(*node);
    m_OpenedBeside[node] = m_ToolManager->GetReferenceData(0);
  }
  return added;
}

void Workspace::ChooseAmong(const DataStorage::Nodes& nodes)
{
  const auto scan = std::ranges::find_if(nodes, [](const DataNode* node) { return IsScan(*node); });
  if (scan != nodes.end())
    ChooseReference(*scan);
  if (!nodes.empty())
    Select(nodes.front());
}

void Workspace::Save(DataNode& node, const std::filesystem::path& path)
{
  // A lesion that its box cut off stays a part once reopened.
  constexpr std::string_view kNotedKeys[] = {lesion::kCutAtFacesKey};
  SaveNode(&node, path, kNotedKeys);
  MarkSaved(node);
}

void Workspace::MarkSaved(const DataNode& node)
{
  if (BaseData* data = node.GetData())
    m_Saved.insert_or_assign(&node, SavedState{WeakPointer<BaseData>(data), data->GetMTime()});
}

DataStorage::Nodes Workspace::GetUnsaved(DataStorage::Nodes nodes) const
{
  const auto isInFile = [this](const DataNode* node) {
    const auto saved = m_Saved.find(node);
    return saved != m_Saved.end() && saved->second.data == node->GetData() &&
           saved->second.time == node->GetData()->GetMTime();
  };
  std::erase_if(nodes, [&](DataNode* node) {
    return !node->GetData() || IsHelper(*node) || isInFile(node) || GetSaveExtensions(node).empty();
  });
  return nodes;
}

void Workspace::Remove(DataNode& node)
{
  const DataNode::Pointer leaving = &node;
  m_ToolHost.SwitchOff();

  const DataStorage::Nodes below = m_Storage->GetDerivations(leaving, /*onlyDirect=*/false);
  for (const DataNode::Pointer& descendant : below | std::views::reverse)
    m_Storage->Remove(descendant);
  m_Storage->Remove(leaving);

  if (!m_ToolManager->GetReferenceData(0))
    ChooseAmong(m_Storage->GetAll());
}

void Workspace::ChooseReference(DataNode* scan)
{
  if (scan == m_ToolManager->GetReferenceData(0))
    return;

  m_ToolHost.SwitchOff();
  m_ToolManager->SetWorkingData(nullptr);
  m_ToolManager->SetReferenceData(scan);
  ShowAlone(scan);
}

void Workspace::ShowAlone(DataNode* scan)
{
  for (DataNode* node : m_Storage->GetAll())
  {
    const DataNode* source = ScanShownWith(node);
    if (source && source != scan && node->IsVisible())
    {
      node->SetVisibility(false);
      m_HiddenWithScan.insert(node);
    }
    else if (source == scan && (m_HiddenWithScan.erase(node) > 0 || node == scan))
      node->SetVisibility(true);
  }
}

void Workspace::ChooseWorking(DataNode* node)
{
  const DataNode::Pointer chosen = node;
  m_ToolHost.SwitchOff();
  if (DataNode* scan = ScanOf(chosen))
    ChooseReference(scan);
  m_ToolManager->SetWorkingData(m_Storage->Exists(chosen) ? chosen : nullptr);
}

void Workspace::Select(DataNode* node)
{
  if (node && IsEditable(*node) && !m_ToolManager->GetActiveTool())
    ChooseWorking(node);
  m_Selected = node;
  NoteChange();
}

// The message does not say which node is new, and a tool may have refilled one that was there before.
void Workspace::FollowNewResult()
{
  DataStorage::Nodes masks = m_Storage->GetAll();
  std::erase_if(masks, [](const DataNode* node) { return !IsMask(*node); });
  const auto newest =
    std::ranges::max_element(masks, {}, [](const DataNode* node) { return node->GetData()->GetMTime(); });
  if (newest == masks.end())
    return;

  m_ToolManager->SetWorkingData(*newest);
  m_Selected = *newest;
}

DataNode* Workspace::ScanOf(DataNode* node) const
{
  if (!m_Storage->Exists(node))
    return nullptr;
  DataNode* scan = ScanShownWith(node);
  return m_Storage->Exists(scan) ? scan : nullptr;
}

/// As `ScanOf`; but a file does not say which scan it describes, so its nodes go with the one that was then on show.
DataNode* Workspace::ScanShownWith(DataNode* node) const
{
  if (IsScan(*node))
    return node;
  if (const DataStorage::Nodes parents = m_Storage->GetSources(node); !parents.empty())
    return ScanShownWith(parents.front());
  const auto opened = m_OpenedBeside.find(node);
  return opened == m_OpenedBeside.end() ? nullptr : opened->second.GetPointer();
}

} // namespace vesk
