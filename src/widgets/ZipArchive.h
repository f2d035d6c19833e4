#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vesk
{

/// What an archive may put into a directory.
struct ArchiveRules
{
  /// When not empty, the archive must hold each of these at its top, and may hold `optionalFiles` besides. Nothing
  /// else is written: other entries are left out. When empty, every file is written, in its folders.
  std::vector<std::string> requiredFiles = {};
  std::vector<std::string> optionalFiles = {};

  /// Of all files unpacked and left out together.
  std::uint64_t byteLimit = std::uint64_t{2} << 30;

  /// Gets the directory of the unpacked files before they replace the earlier ones, and throws to refuse them.
  std::function<void(const std::filesystem::path&)> check = {};

  /// When it becomes true, the extraction stops as if the archive were damaged.
  const std::atomic<bool>* stop = nullptr;

  /// Gets the share of the archive read so far, from 0 to 1, on the calling thread.
  std::function<void(double)> progress = {};
};

/// Extracts the files of a zip archive into an existing directory, replacing files of the same name.
///
/// Throws a `std::exception` with the reason, and leaves the directory's files as they were, when the archive is
/// damaged, cut short or empty, names an entry twice, has more than some thousands of entries or more headers than
/// they need, unpacks to more than the limit, has an entry that would lie outside the directory, breaks the rules, or
/// has a file that cannot take the place of the one there. Logs nothing, and returns the names of the entries that the
/// rules have left out.
std::vector<std::string> ExtractZipArchive(std::istream& archive, const std::filesystem::path& directory,
                                           const ArchiveRules& rules = {});

} // namespace vesk
