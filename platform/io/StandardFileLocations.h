#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vesk
{

/// Where model files are looked for. May be used from any thread.
class StandardFileLocations
{
public:
  static StandardFileLocations* GetInstance();

  /// The directory of the setting VANTOR_OPTION_DIR, made if it is missing and can be made.
  std::string GetOptionDirectory() const;

  /// A directory that is on the search path already moves to its new place.
  void AddDirectoryForSearch(const std::filesystem::path& directory, bool insertInFront = true);
  void RemoveDirectoryForSearch(const std::filesystem::path& directory);

  /// The full path of the first regular file of that name along the search path and then in the option directory; empty
  /// when there is none. The current directory is not searched.
  std::string FindFile(const std::string& fileName) const;

private:
  StandardFileLocations() = default;

  mutable std::mutex m_Mutex;
  std::vector<std::filesystem::path> m_SearchPath;
};

} // namespace vesk
