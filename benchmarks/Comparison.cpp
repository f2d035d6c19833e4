#include "benchmarks/Comparison.h"

#include "platform/common/Error.h"
#include "platform/common/Stopwatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace vesk::bench
{
namespace
{

constexpr int kRounds = 3;

double SecondsOf(const std::function<void()>& work)
{
  const Stopwatch stopwatch;
  work();
  return stopwatch.Seconds();
}

// The two take turns and each keeps its best time, so that other load on the machine favours neither.
void Compare(benchmark::State& state, const Contestants& contestants)
{
  double ours = std::numeric_limits<double>::infinity();
  double peer = ours;
  for ([[maybe_unused]] const auto round : state)
  {
    ours = std::min(ours, SecondsOf(contestants.ours));
    peer = std::min(peer, SecondsOf(contestants.peer));
  }
  if (contestants.check)
    contestants.check();
  state.counters["ours"] = ours;
  state.counters["peer"] = peer;
}

} // namespace

void ThrowDisagreement(const std::string& name, const std::string& where)
{
  VESK_THROW_FROM(name, "Ours and the peer differ at " << where);
}

Comparison::Comparison(const std::string& name, double target, std::function<Contestants()> prepare)
{
  const auto run = [=](benchmark::State& state) {
    try
    {
      state.counters["target"] = target;
      Compare(state, prepare());
    }
    catch (const std::exception& error)
    {
      state.SkipWithError(MessageOf(error).c_str());
    }
  };
  benchmark::RegisterBenchmark(name.c_str(), run)->Iterations(kRounds);
}

} // namespace vesk::bench
