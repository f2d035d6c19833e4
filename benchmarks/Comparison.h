#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <string>

namespace vesk::bench
{

/// The two pieces of work that are timed against each other, on the same input.
struct Contestants
{
  std::function<void()> ours;
  std::function<void()> peer;
  /// Run once after the timing where the two do the same job: throws unless what they made agrees.
  std::function<void()> check = {};
};

[[noreturn]] void ThrowDisagreement(const std::string& name, const std::string& where);

/// Throws, naming the case, unless the two made the same values.
template <typename T>
void ExpectSame(const std::string& name, std::span<const T> ours, std::span<const T> peer)
{
  if (ours.size() != peer.size())
    ThrowDisagreement(name, "sizes " + std::to_string(ours.size()) + " and " + std::to_string(peer.size()));
  if (const auto differ = std::ranges::mismatch(ours, peer).in1; differ != ours.end())
    ThrowDisagreement(name, "element " + std::to_string(differ - ours.begin()));
}

/// A static object of this type adds a row to the benchmark table.
struct Comparison
{
  /// `target` is the largest acceptable ratio of our time to the peer's. `prepare` makes the input, and is not timed.
  Comparison(const std::string& name, double target, std::function<Contestants()> prepare);
};

} // namespace vesk::bench
