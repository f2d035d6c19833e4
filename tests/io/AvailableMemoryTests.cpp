#include "platform/common/Files.h"
#include "platform/io/AvailableMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vesk
{
namespace
{

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20, kGiB = std::uint64_t{1} << 30;

/// What the kernel shows under /proc and /sys: the process's groups, and the files of each group by its path.
struct KernelView
{
  const char* name;
  std::uint64_t memAvailable; // in bytes
  std::string groups;         // /proc/self/cgroup
  std::map<std::string, std::string> files;
  std::uint64_t room;
};

std::string Figure(std::uint64_t bytes)
{
  return std::to_string(bytes) + "\n";
}

TEST(AvailableMemory, IsTheLeastThatTheSystemAndTheLimitsOfTheProcesssGroupsLeave)
{
  const std::string v1 = "sys/fs/cgroup/memory/", v2 = "sys/fs/cgroup/";
  const std::string noLimitV1 = Figure(9223372036854771712); // what v1 shows for no limit
  const KernelView views[] = {
    {"host without limits, v1",
     20 * kGiB,
     "4:memory:/user.slice\n3:cpu,cpuacct:/\n0::/\n",
     {{v1 + "memory.limit_in_bytes", noLimitV1},
      {v1 + "memory.usage_in_bytes", Figure(5 * kGiB)},
      {v1 + "user.slice/memory.limit_in_bytes", noLimitV1},
      {v1 + "user.slice/memory.usage_in_bytes", Figure(kGiB)}},
     20 * kGiB},
    // Inside a container, v1 shows the host's path of the group, and the container's own group at the mount's root.
    {"container, v1",
     20 * kGiB,
     "12:memory:/docker/4f1e\n0::/\n",
     {{v1 + "memory.limit_in_bytes", Figure(2 * kGiB)},
      {v1 + "memory.usage_in_bytes", Figure(3 * kGiB / 2)},
      {v1 + "memory.stat", "cache 536870912\nrss 1073741824\ntotal_inactive_file 536870912\n"}},
     kGiB},
    {"memory listed with other controllers, v1",
     20 * kGiB,
     "6:cpu,memory:/job\n",
     {{v1 + "job/memory.limit_in_bytes", Figure(3 * kGiB)}, {v1 + "job/memory.usage_in_bytes", Figure(kGiB)}},
     2 * kGiB},
    // An inner group without a limit inside one with it; the inactive file caches count as free, the active ones not.
    {"nested groups, v2",
     20 * kGiB,
     "0::/outer/inner\n",
     {{v2 + "outer/inner/memory.max", "max\n"},
      {v2 + "outer/inner/memory.current", Figure(kGiB)},
      {v2 + "outer/memory.max", Figure(4 * kGiB)},
      {v2 + "outer/memory.current", Figure(3 * kGiB)},
      {v2 + "outer/memory.stat", "anon 1073741824\nactive_file 1073741824\ninactive_file 1073741824\n"}},
     2 * kGiB},
    {"throttled above memory.high, v2",
     20 * kGiB,
     "0::/job\n",
     {{v2 + "job/memory.max", Figure(8 * kGiB)},
      {v2 + "job/memory.high", Figure(3 * kGiB)},
      {v2 + "job/memory.current", Figure(kGiB)}},
     2 * kGiB},
    {"group used up, v2",
     20 * kGiB,
     "0::/job\n",
     {{v2 + "job/memory.max", Figure(kGiB)}, {v2 + "job/memory.current", Figure(kGiB + kMiB)}},
     0},
    {"system shorter than the group",
     700 * kMiB,
     "0::/job\n",
     {{v2 + "job/memory.max", Figure(4 * kGiB)}, {v2 + "job/memory.current", Figure(kGiB)}},
     700 * kMiB},
    {"no groups", 3 * kGiB, "", {}, 3 * kGiB},
  };
  for (const KernelView& view : views)
  {
    SCOPED_TRACE(view.name);
    const TemporaryDirectory root;
    std::filesystem::create_directories(root / "proc/self");
    WriteFile(root / "proc/meminfo", "MemTotal:       32000000 kB\nMemFree:          100000 kB\nMemAvailable:   " +
                                       std::to_string(view.memAvailable / 1024) + " kB\n");
    WriteFile(root / "proc/self/cgroup", view.groups);
    for (const auto& [path, text] : view.files)
    {
      std::filesystem::create_directories((root / path).parent_path());
      WriteFile(root / path, text);
    }
    EXPECT_EQ(AvailableMemoryBytes(root.Path()), view.room);
  }
}

} // namespace
} // namespace vesk
