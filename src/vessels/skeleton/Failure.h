#pragma once

#include "platform/common/Log.h"

#include <iostream>
#include <stdexcept>
#include <string>

/// How the skeleton classes fail: the message is printed as a line, and thrown as `std::runtime_error`.
/// The line goes to standard output through the log, or to `out` where a caller names a stream.
[[noreturn]] inline void printAndThrow(const std::string& message, std::ostream* out = nullptr)
{
  if (out)
    *out << message << std::endl;
  else
    VESK_PRINT << message;
  throw std::runtime_error(message);
}
