#include "platform/data/UIDGenerator.h"

#include <atomic>
#include <cstdint>

namespace vesk
{
namespace
{

/// Odd, so that its multiples run through all values of any number of low bits before one repeats.
constexpr std::uint64_t kStride = 0x9E3779B97F4A7C15;

std::atomic<std::uint64_t> issued = 0;

} // namespace

UIDGenerator::UIDGenerator(std::string prefix, unsigned digits) : m_Prefix(std::move(prefix)), m_Digits(digits) {}

std::string UIDGenerator::GetUID() const
{
  std::string uid = m_Prefix;
  std::uint64_t bits = ++issued * kStride;
  for (unsigned digit = 0; digit < m_Digits; ++digit, bits /= 16)
    uid += "0123456789abcdef"[bits % 16];
  return uid;
}

} // namespace vesk
