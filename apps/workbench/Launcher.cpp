#include "apps/workbench/Launcher.h"

#include "apps/workbench/Host.h"
#include "formats/images/GEFileReader.h"
#include "objectfactory/QXCoreObjectFactory.h"
#include "platform/common/Log.h"
#include "platform/common/Settings.h"
#include "platform/framework/Platform.h"
#include "platform/framework/PlatformUI.h"
#include "platform/pipeline/StatusBar.h"
#include "widgets/QveskRegisterQXClasses.h"

#include <iostream>

namespace vesk
{
namespace
{

constexpr char kPlugin[] = "org.vesk.gui.qt.okapiapplication";
constexpr char kPreferencesFile[] = "workbench.ini";

/// Many a tool says only in the log why it has refused a click.
void ShowRecord(const LogRecord& record)
{
  std::cerr << record.message + '\n';
  if (record.level != LogLevel::Info)
    StatusBar::GetInstance()->DisplayText(record.message.substr(0, record.message.find('\n')));
}

} // namespace

void RegisterLibraries()
{
  RegisterQXCoreObjectFactory();
  QveskRegisterQXClasses();
  GEFileIOFactory::RegisterOneFactory();
}

int RunWorkbenchCommand(const Arguments& arguments)
{
  return RunCommand([&] {
    const CommandLine line(arguments, {"--demo"});
    druv::PlatformUI::CreateDisplay();
    RegisterLibraries();
    const ScopedLogSink log(ShowRecord);

    Host host({.demo = line.Option("--demo"), .others = {line.Operands().begin(), line.Operands().end()}});
    druv::Platform::Run(druv::Platform::GetBundleDirectory(kPlugin), settings::OptionDirectory() / kPreferencesFile,
                        host.CreateExtensions());
  });
}

} // namespace vesk
