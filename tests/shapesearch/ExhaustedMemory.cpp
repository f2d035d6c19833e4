#include "tests/shapesearch/ExhaustedMemory.h"

#include <cstdlib>
#include <new>

namespace
{

thread_local bool memoryIsExhausted = false;

void* TryToAllocate(std::size_t size) noexcept
{
  return memoryIsExhausted ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size)
{
  if (void* block = TryToAllocate(size))
    return block;
  throw std::bad_alloc();
}

} // namespace

// Every form but the aligned ones, so that no block is freed by another allocator than the one that made it.
void* operator new(std::size_t size)
{
  return Allocate(size);
}
void* operator new[](std::size_t size)
{
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return TryToAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return TryToAllocate(size);
}
void operator delete(void* block) noexcept
{
  std::free(block);
}
void operator delete[](void* block) noexcept
{
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
  std::free(block);
}

namespace vesk::test
{

bool FailsForWantOfMemory(const std::function<void()>& work)
{
  memoryIsExhausted = true;
  bool failed = false;
  try
  {
    work();
  }
  catch (const std::bad_alloc&)
  {
    failed = true;
  }
  memoryIsExhausted = false;
  return failed;
}

} // namespace vesk::test
