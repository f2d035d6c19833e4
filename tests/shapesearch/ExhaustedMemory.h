#pragma once

#include <functional>

namespace vesk::test
{

/// Whether `work` threw `std::bad_alloc` when every allocation on this thread failed as it does when memory has run
/// out. This program's allocation functions make that possible.
bool FailsForWantOfMemory(const std::function<void()>& work);

} // namespace vesk::test
