#pragma once

#include "platform/framework/Advisors.h"
#include "platform/framework/Extensions.h"

#include <QEventLoop>

namespace druv
{

/// The running user interface: one window, and the event loop that serves it.
class Workbench
{
public:
  /// Both arguments outlive the workbench.
  Workbench(WorkbenchAdvisor& advisor, const Extensions& extensions);
  ~Workbench();

  /// Returns a code of `PlatformUI` once the workbench has closed.
  int Run();

  /// False, and nothing happens, when the window refuses to close.
  bool Close();
  bool Restart();

  /// True from the moment when it is settled that the workbench ends.
  bool IsClosing() const { return m_Closing; }

  const Extensions& GetExtensions() const { return m_Extensions; }
  const PerspectiveRegistry& GetPerspectiveRegistry() const { return m_Extensions.perspectives; }

  /// An unknown id is logged, and changes nothing.
  void ShowPerspective(const std::string& perspectiveId, WorkbenchWindow& window) const;

private:
  void OpenWindow();
  bool CloseWith(int returnCode);
  void End(int returnCode);

  WorkbenchAdvisor& m_Advisor;
  const Extensions& m_Extensions;
  WorkbenchConfigurer m_Configurer;
  WorkbenchWindowConfigurer m_WindowConfigurer;
  std::unique_ptr<WorkbenchWindowAdvisor> m_WindowAdvisor;
  bool m_Closing = false;
  QEventLoop m_EventLoop;
  std::unique_ptr<WorkbenchWindow> m_Window;
};

} // namespace druv
