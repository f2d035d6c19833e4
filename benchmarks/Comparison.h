#pragma once

#include <functional>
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

/// A static object of this type adds a row to the benchmark table.
struct Comparison
{
  /// `target` is the largest acceptable ratio of our time to the peer's. `prepare` makes the input, and is not timed.
  Comparison(const std::string& name, double target, std::function<Contestants()> prepare);
};

} // namespace vesk::bench
