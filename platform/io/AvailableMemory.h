#pragma once

#include <cstdint>
#include <filesystem>

namespace vesk
{

/// The bytes of memory that the process can still take before the system swaps or ends it: what Linux counts as
/// available, which takes in the caches that it would drop, and no more than the memory limits of the process's control
/// group and of the groups that hold it (a container's, say) leave, counting their inactive file caches as free. A
/// group's "memory.high" counts as its limit, since above it the kernel holds the process back until memory is freed.
/// `root` is where the system's /proc and /sys are found.
std::uint64_t AvailableMemoryBytes(const std::filesystem::path& root = "/");

} // namespace vesk
