#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vesk::test
{

inline constexpr std::int64_t kMegabyte = 1 << 20;

/// Where nothing marks a file's end, a cut between two records leaves a good, shorter file.
inline constexpr std::size_t kOpenEnded = SIZE_MAX;

struct Format
{
  const char* name;
  const char* fileName;

  /// Small, and with as many of the format's features as possible.
  std::string (*makeGoodFile)();

  /// False when the reader refuses the file in the way that it promises. It lets any other exception pass.
  bool (*load)(const std::filesystem::path& path);

  /// So many bytes at the end hold no data. A file that has lost more must be refused.
  std::size_t spareBytes = 0;

  /// The most memory that loading may take. It is larger where a few bytes may rightly ask for much.
  std::int64_t heapBytes = 16 * kMegabyte;
};

/// All of Vantor's own formats, and those of ITK and VTK that it checks before their readers see them.
std::vector<Format> Formats();

} // namespace vesk::test
