#pragma once

// Each function here fails with an `itk::ExceptionObject` that names the file and the reason.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vesk
{

/// All bytes of a regular file.
std::string ReadFile(const std::filesystem::path& path);

/// Replaces `target` only once `write` has returned, so that a failed save leaves the earlier file.
///
/// `write` gets a path with the target's file name in a new directory beside the target, and throws if it fails. What
/// else it puts there, such as the ".raw" file of a ".mhd", moves along. Draft directories that saves which were killed
/// left beside the target are removed first.
void WriteSafely(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write);

/// Replaces files of one directory all together, or leaves all the earlier ones. `write` gets a new directory beside
/// them, and puts the new files there under their own names, also in folders. Once it has returned, each replaces its
/// namesake, and folders that are not there yet are made; when one cannot, those that did are taken out again and the
/// earlier files put back. A file never replaces a folder.
void WriteTogether(const std::filesystem::path& directory,
                   const std::function<void(const std::filesystem::path&)>& write);

/// Throws as WriteSafely would before it writes: when the target is there but may not be replaced, or its directory
/// may not be written. A command calls this before its work, so as not to lose that work at the end.
void RequireWritable(const std::filesystem::path& target);

/// Makes `bytes` the content of `target`, in the safe way.
void WriteFile(const std::filesystem::path& target, std::string_view bytes);

/// A new, empty directory that is removed with all its content. Its name is ".vantor-" and six letters or digits, and
/// it is locked while it lives, so that a later save can tell the draft of a save that was killed from one that goes
/// on.
class TemporaryDirectory
{
public:
  explicit TemporaryDirectory(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  const std::filesystem::path& Path() const { return m_Path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_Path / name; }

private:
  std::filesystem::path m_Path;
  int m_Lock = -1;
};

} // namespace vesk
