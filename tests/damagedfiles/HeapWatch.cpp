#include "tests/damagedfiles/HeapWatch.h"

#include <atomic>

// GCC does not install the header that declares these. They are null in a program without the sanitizer.
extern "C" {
[[gnu::weak]] int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                            void (*)(const volatile void*));
[[gnu::weak]] std::size_t __sanitizer_get_allocated_size(const volatile void*);
}

namespace vesk::test
{
namespace
{

std::atomic<std::int64_t> growth, peak;

void OnAllocation(const volatile void*, std::size_t size)
{
  if (const std::int64_t now = growth += size; now > peak)
    peak = now;
}

void OnRelease(const volatile void* block)
{
  growth -= __sanitizer_get_allocated_size(block);
}

} // namespace

std::int64_t PeakHeapGrowth(const std::function<void()>& work)
{
  [[maybe_unused]] static const bool isWatching =
    __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
  growth = peak = 0;
  work();
  return peak;
}

} // namespace vesk::test
