#pragma once

#include "platform/data/DataStorage.h"

#include <QObject>
#include <filesystem>

class QAction;
class QMenu;

namespace vesk
{

class Workspace;

/// The dialogs in which the user opens, saves and removes nodes. A failure gives a message box and changes nothing, and
/// no unsaved result is let go without a question.
class FileActions : public QObject
{
  Q_OBJECT

public:
  /// Belongs to the window. The workspace outlives both.
  FileActions(Workspace& workspace, QWidget& window);

  /// The caller adds it to a menu bar.
  QMenu* CreateMenu();

  /// Both act on the selected node.
  QAction* GetSaveAction() const { return m_Save; }
  QAction* GetRemoveAction() const { return m_Remove; }

  /// The new nodes; none when the file cannot be read. The reader's warnings are shown too.
  DataStorage::Nodes Open(const std::filesystem::path& path);

  /// Switches the tool off, and offers to save what is unsaved. False when the user would rather go on.
  bool MayClose();

Q_SIGNALS:
  /// The user has opened something from the menu.
  void Opened();

private:
  void AskForFiles();
  void AskForFolder();
  void OpenChosen(const QStringList& paths);
  void SaveSelected();
  void RemoveSelected();
  bool AskWhereToSave(DataNode& node);
  bool MayLose(const DataStorage::Nodes& nodes, const QString& title);
  void EnableActions();

  Workspace& m_Workspace;
  QWidget& m_Window;
  QString m_Directory; ///< where the last dialog ended
  QAction* m_OpenFiles;
  QAction* m_OpenFolder;
  QAction* m_Save;
  QAction* m_Remove;
};

} // namespace vesk
