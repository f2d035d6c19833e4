#pragma once

#include "platform/framework/Object.h"

#include <filesystem>
#include <memory>
#include <string>

class QSettings;

namespace druv
{

/// One node of the tree of values that outlive the program. Copies stand for the same node.
class Preferences
{
public:
  /// The root of the tree in that file, which need not exist yet.
  explicit Preferences(const std::filesystem::path& file);

  /// The child of that name. It is stored once it has a value.
  Preferences Node(const std::string& name) const;

  std::string Get(const std::string& key, const std::string& fallback) const;
  bool GetBool(const std::string& key, bool fallback) const;
  void Put(const std::string& key, const std::string& value);
  void PutBool(const std::string& key, bool value);

  /// Writes the whole tree now. A file that cannot be written is logged: no work of the user's depends on it.
  void Flush();

private:
  std::shared_ptr<QSettings> m_Settings;
  std::string m_Prefix;
};

class IPreferencesService : public Object
{
public:
  static constexpr char ID[] = "org.druve.core.runtime.preferencesservice";

  virtual Preferences GetSystemPreferences() const = 0;
};

/// Keeps the system preferences in one file.
class FilePreferencesService : public IPreferencesService
{
public:
  explicit FilePreferencesService(const std::filesystem::path& file) : m_Root(file) {}

  Preferences GetSystemPreferences() const override { return m_Root; }

private:
  Preferences m_Root;
};

/// The keys and values of the system preferences that concern the workbench.
struct WorkbenchPreferenceConstants
{
  /// Whether a new window shows the intro; it does when this is unset.
  static constexpr char SHOW_INTRO[] = "showIntro";

  static constexpr char PREFERRED_SASH_LAYOUT[] = "preferredSashLayout";
  static constexpr char RIGHT[] = "right";
};

} // namespace druv
