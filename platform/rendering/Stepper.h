#pragma once

#include "platform/data/Message.h"

namespace vesk
{

/// A position among a number of steps, of which there is at least one.
class Stepper
{
public:
  unsigned GetSteps() const { return m_Steps; }
  unsigned GetPos() const { return m_Pos; }

  /// Both keep the position on a step that exists.
  void SetSteps(unsigned steps) { Set(std::max(steps, 1u), m_Pos); }
  void SetPos(unsigned pos) { Set(m_Steps, pos); }

  /// Sent after either number has changed.
  Message<> Changed;

private:
  void Set(unsigned steps, unsigned pos)
  {
    pos = std::min(pos, steps - 1);
    if (steps == m_Steps && pos == m_Pos)
      return;
    m_Steps = steps;
    m_Pos = pos;
    Changed.Send();
  }

  unsigned m_Steps = 1;
  unsigned m_Pos = 0;
};

} // namespace vesk
