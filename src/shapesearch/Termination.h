#pragma once

namespace vesk
{

/// How far the points of a mesh moved in one iteration, in millimetres.
struct Movement
{
  double mean = 0;
  double maximum = 0;
};

/// When a search has done enough.
struct Termination
{
  enum class Rule
  {
    IterationCount,
    MaximumDisplacement,
    MeanDisplacement
  };

  static constexpr Termination Iterations(unsigned int count)
  {
    return {Rule::IterationCount, static_cast<double>(count)};
  }
  static constexpr Termination MaximumBelow(double millimetres) { return {Rule::MaximumDisplacement, millimetres}; }
  static constexpr Termination MeanBelow(double millimetres) { return {Rule::MeanDisplacement, millimetres}; }

  Rule rule;
  double limit;
};

/// Follows the iterations of one search and says when to stop.
class TerminationTest
{
public:
  /// The last two settings concern the displacement rules only. `consecutive` asks for two calm iterations in a row.
  TerminationTest(Termination termination, unsigned int maximumIterations, bool consecutive)
    : m_Termination(termination), m_MaximumIterations(maximumIterations), m_Consecutive(consecutive)
  {}

  /// Counts an iteration. The iteration limit ends the search only after one that was not calm, and prints a warning
  /// on standard output. An unknown rule never ends it.
  bool IsDoneAfter(const Movement& movement);

private:
  bool IsDoneAfterMoving(double displacement);

  Termination m_Termination;
  unsigned int m_MaximumIterations;
  bool m_Consecutive;
  unsigned int m_Iterations = 0;
  bool m_WasCalm = false;
};

} // namespace vesk
