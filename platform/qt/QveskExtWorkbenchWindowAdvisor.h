#pragma once

#include "platform/framework/Advisors.h"

#include <QString>
#include <vector>

/// Makes a window the toolkit's: a title and an icon, the menu "Window" with the perspectives, the logo of the
/// preference "DepartmentLogo", a status bar, and an event loop that serves the toolkit's background work.
///
/// The setters count for windows that are made afterwards.
class QveskExtWorkbenchWindowAdvisor : public druv::WorkbenchWindowAdvisor
{
public:
  /// Both the node and the key, in the system preferences, of the path of a picture.
  static constexpr char kLogoPreference[] = "DepartmentLogo";

  /// Both arguments outlive this.
  QveskExtWorkbenchWindowAdvisor(const druv::WorkbenchAdvisor& workbenchAdvisor,
                                 const druv::WorkbenchWindowConfigurer& configurer);

  /// The ids of perspectives that the user is not offered.
  void SetPerspectiveExcludeList(std::vector<std::string> ids) { m_ExcludedPerspectives = std::move(ids); }

  /// A tool bar that brings each installed view to the front. On at first.
  void ShowViewToolbar(bool show) { m_ShowViewToolbar = show; }

  /// The versions of ITK, VTK and Qt in the title. On at first.
  void ShowVersionInfo(bool show) { m_ShowVersionInfo = show; }

  void SetProductName(const std::string& name) { m_ProductName = QString::fromStdString(name); }

  /// The path of a file or a resource.
  void SetWindowIcon(const std::string& path) { m_WindowIcon = QString::fromStdString(path); }

  void PostWindowCreate(druv::WorkbenchWindow& window) override;

private:
  void AddWindowMenu(druv::WorkbenchWindow& window) const;

  const druv::WorkbenchAdvisor& m_WorkbenchAdvisor;
  std::vector<std::string> m_ExcludedPerspectives;
  bool m_ShowViewToolbar = true;
  bool m_ShowVersionInfo = true;
  QString m_ProductName;
  QString m_WindowIcon;
};
