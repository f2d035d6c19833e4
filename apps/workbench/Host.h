#pragma once

#include "apps/workbench/Workspace.h"
#include "platform/framework/Extensions.h"

#include <optional>

class QveskStdMultiWidgetEditor;

namespace vesk
{

class FileActions;

/// What the program adds to the plug-in's workbench: the editor, the views, the File menu, and the workspace behind
/// them. It outlives the window.
class Host : public QObject
{
  Q_OBJECT

public:
  /// What is opened at the start.
  struct Files
  {
    /// A directory as the demo leaves it. Its models serve its own CT, and never another scan.
    std::optional<std::filesystem::path> demo;
    std::vector<std::filesystem::path> others;
  };

  explicit Host(Files files);
  ~Host() override;

  /// They refer to this object.
  druv::Extensions CreateExtensions();

  Workspace& GetWorkspace() { return m_Workspace; }

private:
  void SetUpWindow(druv::WorkbenchWindow& window);
  void OpenStartFiles();
  void FollowReference();
  QveskStdMultiWidgetEditor& ShowEditor();

  Files m_Files;
  Workspace m_Workspace;
  WeakPointer<DataNode> m_DemoScan;

  QPointer<druv::WorkbenchWindow> m_Window;
  FileActions* m_FileActions = nullptr;
  QPointer<QveskStdMultiWidgetEditor> m_Editor;
};

} // namespace vesk
