#pragma once

#include "platform/framework/Object.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace druv
{

class IPreferencesService;

/// An installed plug-in.
struct Bundle
{
  std::string symbolicName;
  std::filesystem::path directory; ///< holds its description and its "resources"
};

/// What a plug-in learns about its surroundings when it is started.
struct BundleContext
{
  using Pointer = std::shared_ptr<const BundleContext>;

  Bundle bundle;
  std::vector<Bundle> allBundles;
};

/// The first object that the framework makes of a plug-in, and the last that it destroys.
class IBundleActivator : public Object
{
public:
  virtual void Start(BundleContext::Pointer context) = 0;
  virtual void Stop() = 0;
};

class Plugin : public IBundleActivator
{
public:
  void Start(BundleContext::Pointer context) override { m_Context = std::move(context); }
  void Stop() override {}

  /// Both are null until the plug-in is started.
  BundleContext::Pointer GetBundleContext() const { return m_Context; }
  const Bundle* GetBundle() const { return m_Context ? &m_Context->bundle : nullptr; }

private:
  BundleContext::Pointer m_Context;
};

/// A plug-in that contributes to the workbench.
class AbstractUIPlugin : public Plugin
{
public:
  /// Flushes the preferences.
  void Stop() override;

  /// Null when the platform has none.
  std::shared_ptr<IPreferencesService> GetPreferencesService() const;
};

/// What the program does between starting and stopping its plug-in.
class IApplication : public Object
{
public:
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_RESTART = 23;

  /// Returns one of the two codes when the application has ended.
  virtual int Start(const BundleContext& context) = 0;
  virtual void Stop() = 0;
};

} // namespace druv
