#include "apps/workbench/Launcher.h"

#include "apps/workbench/Host.h"
#include "formats/images/GEFileReader.h"
#include "objectfactory/QXCoreObjectFactory.h"
#include "platform/common/Settings.h"
#include "platform/framework/Platform.h"
#include "platform/framework/PlatformUI.h"
#include "widgets/QveskRegisterQXClasses.h"

namespace vesk
{
namespace
{

constexpr char kPlugin[] = "org.vesk.gui.qt.okapiapplication";
constexpr char kPreferencesFile[] = "workbench.ini";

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

    Host host({.demo = line.Option("--demo"), .others = {line.Operands().begin(), line.Operands().end()}});
    druv::Platform::Run(druv::Platform::GetBundleDirectory(kPlugin), settings::OptionDirectory() / kPreferencesFile,
                        host.CreateExtensions());
  });
}

} // namespace vesk
