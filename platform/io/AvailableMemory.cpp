#include "platform/io/AvailableMemory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

/// The number that a file of the kernel's holds first, or that follows `key` in it; none where there is none, as in a
/// limit of "max" or a file that is not there.
std::optional<std::uint64_t> KernelFigure(const fs::path& path, std::string_view key = {})
{
  std::ifstream file(path);
  std::uint64_t value = 0;
  if (key.empty())
    return file >> value ? std::optional(value) : std::nullopt;
  for (std::string word; file >> word >> value;)
  {
    if (word == key)
      return value;
    file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}

/// The room that a group's limit leaves, where it sets one.
std::optional<std::uint64_t> GroupRoom(const fs::path& group, bool unified)
{
  std::optional<std::uint64_t> limit = KernelFigure(group / (unified ? "memory.max" : "memory.limit_in_bytes"));
  if (const std::optional<std::uint64_t> high = unified ? KernelFigure(group / "memory.high") : std::nullopt)
    limit = std::min(limit.value_or(*high), *high);
  const std::optional<std::uint64_t> usage =
    KernelFigure(group / (unified ? "memory.current" : "memory.usage_in_bytes"));
  if (!limit || !usage)
    return std::nullopt;
  const std::uint64_t caches =
    KernelFigure(group / "memory.stat", unified ? "inactive_file" : "total_inactive_file").value_or(0);
  const std::uint64_t used = *usage - std::min(caches, *usage);
  return *limit > used ? *limit - used : 0;
}

/// The least room that the memory limits leave along the process's groups, up to the root of each hierarchy: inside a
/// container the process's group is often the root of what it sees, and the path that the kernel names is not there.
std::uint64_t ControlGroupRoom(const fs::path& root)
{
  std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
  std::ifstream groups(root / "proc/self/cgroup");
  for (std::string line; std::getline(groups, line);)
  {
    // "hierarchy:controllers:path"; the unified hierarchy lists no controllers.
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const bool unified = controllers == ",,";
    if (!unified && controllers.find(",memory,") == std::string::npos)
      continue;
    const fs::path mount = root / (unified ? "sys/fs/cgroup" : "sys/fs/cgroup/memory");
    for (fs::path group = fs::path(line.substr(second + 1)).relative_path();; group = group.parent_path())
    {
      if (const std::optional<std::uint64_t> left = GroupRoom(mount / group, unified))
        room = std::min(room, *left);
      if (group.empty())
        break;
    }
  }
  return room;
}

} // namespace

std::uint64_t AvailableMemoryBytes(const fs::path& root)
{
  constexpr std::uint64_t kKilobyte = 1024;
  const std::optional<std::uint64_t> kilobytes = KernelFigure(root / "proc/meminfo", "MemAvailable:");
  const std::uint64_t system = kilobytes ? *kilobytes * kKilobyte
                                         : static_cast<std::uint64_t>(sysconf(_SC_AVPHYS_PAGES)) *
                                             static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  return std::min(system, ControlGroupRoom(root));
}

} // namespace vesk
