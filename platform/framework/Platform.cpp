#include "platform/framework/Platform.h"

#include "platform/framework/PluginLibrary.h"
#include "platform/framework/Preferences.h"

#include <QScopeGuard>

namespace druv
{
namespace
{

Extensions& CurrentExtensions()
{
  static Extensions extensions;
  return extensions;
}

int RunApplication(const PluginLibrary& plugin, const BundleContext& context)
{
  const std::unique_ptr<IApplication> application = plugin.CreateApplication();
  const auto stop = qScopeGuard([&] { application->Stop(); });
  return application->Start(context);
}

} // namespace

ServiceRegistry& Platform::GetServiceRegistry()
{
  static ServiceRegistry registry;
  return registry;
}

const Extensions& Platform::GetExtensions()
{
  return CurrentExtensions();
}

std::filesystem::path Platform::GetBundleDirectory(const std::string& symbolicName)
{
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "lib" / symbolicName;
}

int Platform::Run(const std::filesystem::path& bundleDirectory, const std::filesystem::path& preferencesFile,
                  Extensions extensions)
{
  const PluginLibrary plugin(bundleDirectory);
  plugin.ContributeTo(extensions);

  CurrentExtensions() = std::move(extensions);
  GetServiceRegistry().RegisterService(IPreferencesService::ID,
                                       std::make_shared<FilePreferencesService>(preferencesFile));
  const auto withdraw = qScopeGuard([] {
    GetServiceRegistry().RegisterService(IPreferencesService::ID, nullptr);
    CurrentExtensions() = {};
  });

  const auto context = std::make_shared<const BundleContext>(BundleContext{plugin.GetBundle(), {plugin.GetBundle()}});
  const std::unique_ptr<IBundleActivator> activator = plugin.CreateActivator();
  activator->Start(context);
  const auto stop = qScopeGuard([&] { activator->Stop(); });

  int exitCode = IApplication::EXIT_RESTART;
  while (exitCode == IApplication::EXIT_RESTART)
    exitCode = RunApplication(plugin, *context);
  return exitCode;
}

} // namespace druv
