#include "platform/io/StandardFileLocations.h"

#include "platform/common/Settings.h"

namespace vesk
{

StandardFileLocations* StandardFileLocations::GetInstance()
{
  static StandardFileLocations instance;
  return &instance;
}

std::string StandardFileLocations::GetOptionDirectory() const
{
  const std::filesystem::path directory = settings::OptionDirectory();
  // Searching needs no directory, and whoever writes there reports the failure with the file's name.
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  return directory.string();
}

void StandardFileLocations::AddDirectoryForSearch(const std::filesystem::path& directory, bool insertInFront)
{
  const std::lock_guard lock(m_Mutex);
  std::erase(m_SearchPath, directory);
  m_SearchPath.insert(insertInFront ? m_SearchPath.begin() : m_SearchPath.end(), directory);
}

void StandardFileLocations::RemoveDirectoryForSearch(const std::filesystem::path& directory)
{
  const std::lock_guard lock(m_Mutex);
  std::erase(m_SearchPath, directory);
}

std::string StandardFileLocations::FindFile(const std::string& fileName) const
{
  std::unique_lock lock(m_Mutex);
  std::vector<std::filesystem::path> directories = m_SearchPath;
  lock.unlock();
  directories.push_back(settings::OptionDirectory());

  for (const std::filesystem::path& directory : directories)
    if (std::error_code unreadable; std::filesystem::is_regular_file(directory / fileName, unreadable))
      return std::filesystem::absolute(directory / fileName).string();
  return "";
}

} // namespace vesk
