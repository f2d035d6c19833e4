#pragma once

#include <cstdint>
#include <functional>

namespace vesk::test
{

/// By how many bytes the heap has grown at its fullest while `work` ran. Only AddressSanitizer can tell: without it,
/// the answer is 0.
std::int64_t PeakHeapGrowth(const std::function<void()>& work);

} // namespace vesk::test
