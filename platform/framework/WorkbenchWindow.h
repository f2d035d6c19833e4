#pragma once

#include "platform/framework/Extensions.h"

#include <QMainWindow>

namespace druv
{

/// The main window, with one page between its menus and its status bar.
class WorkbenchWindow : public QMainWindow
{
  Q_OBJECT

public:
  explicit WorkbenchWindow(Workbench& workbench);

  Workbench& GetWorkbench() const { return m_Workbench; }
  WorkbenchPage& GetActivePage() const { return *m_Page; }

  /// The perspectives among which the user chooses: the registry's, without the excluded ones.
  std::vector<const PerspectiveDescriptor*> GetOfferedPerspectives() const;
  void SetPerspectiveExcludeList(std::vector<std::string> ids) { m_ExcludedPerspectives = std::move(ids); }

  /// Asked before the window closes; false keeps it open.
  void SetCloseGuard(std::function<bool()> mayClose) { m_MayClose = std::move(mayClose); }

Q_SIGNALS:
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  Workbench& m_Workbench;
  WorkbenchPage* m_Page;
  std::vector<std::string> m_ExcludedPerspectives;
  std::function<bool()> m_MayClose;
};

} // namespace druv
