#include "platform/common/Log.h"
#include "platform/common/Numbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

namespace
{

/// Prints through stdio, because `std::cout` is silenced while the cases run.
class MarkdownReporter : public benchmark::BenchmarkReporter
{
public:
  bool ReportContext(const Context&) override
  {
    std::puts("| case | ours | peer | ratio | target |\n|---|--:|--:|--:|--:|");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
    {
      m_Failed |= run.error_occurred;
      const std::string cells = run.error_occurred ? "failed: " + run.error_message + " | | |" : Figures(run);
      std::printf("| `%s` | %s |\n", run.run_name.function_name.c_str(), cells.c_str());
      std::fflush(stdout);
    }
  }

  bool Failed() const { return m_Failed; }

private:
  static std::string Figures(const Run& run)
  {
    using vesk::FormatSignificant;
    const double ours = run.counters.at("ours"), peer = run.counters.at("peer"), target = run.counters.at("target");
    return FormatSignificant(ours, 3) + " s | " + FormatSignificant(peer, 3) + " s | " +
           FormatSignificant(ours / peer, 3) + " | " + FormatSignificant(target) +
           (ours / peer > target ? " (missed)" : "");
  }

  bool m_Failed = false;
};

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  // The algorithms' progress lines would break up the table.
  std::cout.setstate(std::ios::failbit);
  const vesk::ScopedLogSink silence([](const vesk::LogRecord&) {});

  MarkdownReporter reporter;
  const std::size_t cases = benchmark::RunSpecifiedBenchmarks(&reporter);
  return cases == 0 || reporter.Failed();
}
