#pragma once

#include "platform/framework/Extensions.h"

#include <filesystem>

namespace druv
{

class ServiceRegistry
{
public:
  /// Replaces the service of that id; null removes it.
  void RegisterService(const std::string& id, std::shared_ptr<Object> service) { m_Services[id] = std::move(service); }

  /// Null when there is no such service, or one of another class.
  template <class TService>
  std::shared_ptr<TService> GetServiceById(const std::string& id) const
  {
    const auto found = m_Services.find(id);
    return found == m_Services.end() ? nullptr : std::dynamic_pointer_cast<TService>(found->second);
  }

private:
  std::map<std::string, std::shared_ptr<Object>> m_Services;
};

/// The process's one framework. For use on the GUI thread.
class Platform
{
public:
  static ServiceRegistry& GetServiceRegistry();

  /// Empty outside `Run`.
  static const Extensions& GetExtensions();

  /// Where the plug-in of that name is installed: in "lib", beside the directory of the running program.
  static std::filesystem::path GetBundleDirectory(const std::string& symbolicName);

  /// Loads the plug-in in `bundleDirectory`, adds its perspectives and its intro to `extensions`, and starts its
  /// activator and then its application, again and again while that asks for a restart. Returns the application's exit
  /// code. Throws when the plug-in cannot be loaded.
  static int Run(const std::filesystem::path& bundleDirectory, const std::filesystem::path& preferencesFile,
                 Extensions extensions);
};

} // namespace druv
