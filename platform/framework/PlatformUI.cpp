#include "platform/framework/PlatformUI.h"

#include "platform/common/Error.h"
#include "platform/framework/Platform.h"
#include "platform/framework/Workbench.h"

#include <QApplication>

namespace druv
{

Display& PlatformUI::CreateDisplay()
{
  if (auto* display = qobject_cast<QApplication*>(QCoreApplication::instance()))
    return *display;

  if (std::ranges::all_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, qEnvironmentVariableIsEmpty))
    VESK_THROW_FROM("PlatformUI", "The workbench needs a display, and there is none.");

  static char name[] = "workbench";
  static char* arguments[] = {name, nullptr};
  static int argumentCount = 1;
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  return *new QApplication(argumentCount, arguments);
}

int PlatformUI::CreateAndRunWorkbench(Display& display, WorkbenchAdvisor& advisor)
{
  display.setQuitOnLastWindowClosed(false);
  return Workbench(advisor, Platform::GetExtensions()).Run();
}

} // namespace druv
