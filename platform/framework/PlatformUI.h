#pragma once

class QApplication;

namespace druv
{

class WorkbenchAdvisor;

using Display = QApplication;

class PlatformUI
{
public:
  static constexpr int RETURN_OK = 0;
  static constexpr int RETURN_RESTART = 1;

  /// The process's one display, made at the first call. It is never destroyed, because the web view cannot be used
  /// again with a second one. Throws `itk::ExceptionObject` when the environment names no screen, where Qt would abort.
  static Display& CreateDisplay();

  /// Opens a window and runs the event loop. Returns one of the two codes once the workbench has closed.
  static int CreateAndRunWorkbench(Display& display, WorkbenchAdvisor& advisor);
};

} // namespace druv
