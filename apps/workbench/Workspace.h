#pragma once

#include "apps/workbench/ToolHost.h"
#include "apps/workbench/Warnings.h"
#include "platform/interaction/GlobalInteraction.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>

namespace vesk
{

/// What the user is working on: the nodes, the tools, what is chosen, and what is not saved yet. The views show it.
///
/// Whatever takes a node away from the active tool switches that tool off first.
class Workspace : public QObject, private EventListener
{
  Q_OBJECT

public:
  explicit Workspace(DataStorage* storage, QObject* parent = nullptr);
  ~Workspace() override;

  DataStorage& GetStorage() const { return *m_Storage; }
  ToolManager& GetToolManager() const { return *m_ToolManager; }
  ToolHost& GetToolHost() { return m_ToolHost; }
  Warnings& GetWarnings() { return m_Warnings; }

  /// Adds the nodes of a file or a DICOM folder, chooses among them, and returns them. Throws, and changes nothing,
  /// when it cannot be read.
  DataStorage::Nodes Open(const std::filesystem::path& path);

  /// Throws, and leaves an earlier file, when it cannot be written.
  void Save(DataNode& node, const std::filesystem::path& path);

  /// With everything below it.
  void Remove(DataNode& node);

  /// Those of the nodes whose data could be saved, and is in no file as it is now.
  DataStorage::Nodes GetUnsaved(DataStorage::Nodes nodes) const;

  /// Gives the tools that scan. The other scans are hidden with their results, and with what was opened beside them,
  /// so that nobody works on one scan while looking at another.
  void ChooseReference(DataNode* scan);

  /// Gives the tools that node, and the scan from which it was made.
  void ChooseWorking(DataNode* node);

  /// The node that is measured, saved or removed; may be null. It follows the working node and, while no tool is
  /// active, the working node follows it.
  DataNode* GetSelected() const { return m_Selected; }
  void Select(DataNode* node);

  /// The scan that the node was made on or, for one from a file, opened beside; the node itself if it is a scan. Null
  /// when there is none in the storage.
  DataNode* ScanOf(DataNode* node) const;

  /// Whether a tool is in the middle of a long run, from which it lets the GUI handle events. Nothing that changes
  /// nodes or tools may be called then.
  bool IsBusy() const { return !m_BusyMarker.isNull(); }

Q_SIGNALS:
  /// Emitted from the event loop, once for any number of changes.
  void Changed();

  /// Emitted at once.
  void BusyChanged(bool busy);

private:
  struct SavedState
  {
    WeakPointer<BaseData> data;
    itk::ModifiedTimeType time;
  };

  bool HandleEvent(const StateEvent* stateEvent) override;

  void ListenToToolkit();
  void NoteChange() { m_ChangeTimer.start(); }
  void AnnounceChanges();
  void MarkBusy();
  void MarkSaved(const DataNode& node);
  void ChooseAmong(const DataStorage::Nodes& nodes);
  void ShowAlone(DataNode* scan);
  void FollowNewResult();
  DataNode* ScanShownWith(DataNode* node) const;

  Warnings m_Warnings;
  DataStorage::Pointer m_Storage;
  ToolManager::Pointer m_ToolManager;
  ToolHost m_ToolHost;
  WeakPointer<DataNode> m_Selected;
  std::map<const DataNode*, SavedState> m_Saved;
  std::map<const DataNode*, WeakPointer<DataNode>> m_OpenedBeside; ///< the reference once that node had been opened
  std::set<const DataNode*> m_HiddenWithScan;                      ///< to be shown again with it
  QTimer m_ChangeTimer;
  QPointer<QObject> m_BusyMarker;
};

} // namespace vesk
