#pragma once

#include "platform/data/Message.h"

#include <algorithm>
#include <mutex>

namespace vesk
{

/// Counts the steps of all running work, with or without a window. Steps may be reported from any thread.
class ProgressBar
{
public:
  static ProgressBar* GetInstance();

  void AddStepsToDo(unsigned steps);

  /// Once all steps are done, the count starts again from 0 of 0. Steps beyond those are ignored.
  void Progress(unsigned steps = 1);

  /// The steps done, and all steps; equal when the work has ended. Sent on the GUI thread where there is one.
  Message<unsigned, unsigned> ProgressChanged;

private:
  ProgressBar() = default;

  void Advance(unsigned done, unsigned toDo);

  std::mutex m_Mutex;
  unsigned m_Done = 0;
  unsigned m_Total = 0;
};

/// Announces steps to the progress bar. Those that are left when it goes count as done, so that work which ends with an
/// exception does not leave the bar standing.
class ScopedProgress
{
public:
  explicit ScopedProgress(unsigned steps) : m_Left(steps) { ProgressBar::GetInstance()->AddStepsToDo(steps); }
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;
  ~ScopedProgress() { Step(m_Left); }

  void Step(unsigned steps = 1)
  {
    steps = std::min(steps, m_Left);
    m_Left -= steps;
    if (steps > 0)
      ProgressBar::GetInstance()->Progress(steps);
  }

private:
  unsigned m_Left;
};

} // namespace vesk
