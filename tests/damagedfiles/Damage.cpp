#include "tests/damagedfiles/Damage.h"

#include "tests/formatfiles/FormatFiles.h"

#include <limits>
#include <random>

namespace vesk::test
{
namespace
{

using Random = std::mt19937;

// Where readers go wrong: the ends of each type's range, the largest counts that they allow, and what is no number.
// clang-format off
constexpr const char* kSpelledNumbers[] = {
  "0", "1", "2", "3", "7", "-1", "0.5", "20", "255", "10000", "65536", "16777216", "100000000", "2147483647",
  "-2147483648", "4294967295", "4294967297", "9223372036854775807", "18446744073709551616", "3e38", "-1e39", "1e308",
  "1e-45", "1e-320", "nan", "inf", ""};

const std::string kStoredNumbers[] = {
  BytesOf<std::uint16_t>(0), BytesOf<std::uint16_t>(0xFFFF),
  BytesOf(0), BytesOf(1), BytesOf(-1), BytesOf(0x10000), BytesOf(100'000'000), BytesOf(0x7FFFFFFF), BytesOf(0x80000000),
  BytesOf(3e38f), BytesOf(std::numeric_limits<float>::quiet_NaN()), BytesOf(std::numeric_limits<float>::infinity()),
  BytesOf(0.0), BytesOf(-1.0), BytesOf(1e-45), BytesOf(1e308), BytesOf(std::numeric_limits<double>::quiet_NaN())};
// clang-format on

/// The standard's distributions differ between libraries, and a seed must name the same damage everywhere.
template <class T, std::size_t N>
const T& AnyOf(const T (&choices)[N], Random& random)
{
  return choices[random() % N];
}

void FlipBit(std::string& bytes, std::size_t place, Random& random)
{
  bytes[place] ^= 1 << random() % 8;
}

void ReplaceByte(std::string& bytes, std::size_t place, Random& random)
{
  bytes[place] = static_cast<char>(random());
}

void ReplaceStoredNumber(std::string& bytes, std::size_t place, Random& random)
{
  const std::string& number = AnyOf(kStoredNumbers, random);
  bytes.replace(place, number.size(), number);
}

void ReplaceSpelledNumber(std::string& bytes, std::size_t place, Random& random)
{
  constexpr char kPartsOfNumbers[] = "0123456789.-";
  const std::size_t digit = bytes.find_first_of("0123456789", place);
  if (digit == bytes.npos)
    return;
  const std::size_t start = bytes.find_last_not_of(kPartsOfNumbers, digit) + 1;
  bytes.replace(start, bytes.find_first_not_of(kPartsOfNumbers, digit) - start, AnyOf(kSpelledNumbers, random));
}

/// Unlike a changed byte, this often leaves XML well-formed.
void DropOrRepeatLine(std::string& bytes, std::size_t place, Random& random)
{
  const std::size_t start = place > 0 ? bytes.rfind('\n', place - 1) + 1 : 0;
  const std::string line = bytes.substr(start, std::min(bytes.find('\n', place), bytes.size()) + 1 - start);
  bytes.replace(start, line.size(), random() % 2 ? line + line : "");
}

constexpr void (*kChanges[])(std::string&, std::size_t, Random&) = {
  FlipBit, ReplaceByte, ReplaceStoredNumber, ReplaceSpelledNumber, ReplaceSpelledNumber, DropOrRepeatLine};

} // namespace

std::string Damaged(const std::string& bytes, unsigned seed)
{
  Random random(seed);
  std::string damaged = bytes;
  for (int left = 1 + random() % 3; !damaged.empty() && (left > 0 || damaged == bytes); --left)
  {
    const std::size_t place = random() % damaged.size();
    AnyOf(kChanges, random)(damaged, place, random);
  }
  return damaged;
}

} // namespace vesk::test
