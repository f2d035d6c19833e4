#pragma once

#include <chrono>

namespace vesk
{

/// Wall-clock time since construction. The C library's clock() would add up the time of all threads.
class Stopwatch
{
public:
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count(); }

private:
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

} // namespace vesk
