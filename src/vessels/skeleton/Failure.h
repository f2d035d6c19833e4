#pragma once

#include <iostream>
#include <stdexcept>
#include <string>

/// How the skeleton classes fail: the message is printed as a line, and thrown as `std::runtime_error`.
[[noreturn]] inline void printAndThrow(const std::string& message, std::ostream& out = std::cout)
{
  out << message << std::endl;
  throw std::runtime_error(message);
}
