#pragma once

#include "platform/common/Files.h"

#include <optional>
#include <string>

namespace vesk::test
{

/// Sets an environment variable while it lives.
class ScopedVariable
{
public:
  ScopedVariable(std::string name, const std::string& value);
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable();

private:
  std::string m_Name;
  std::optional<std::string> m_Previous;
};

/// While it lives, the C and the C++ locale write 1234.5 as "1.234,5".
class DecimalCommaLocale
{
public:
  DecimalCommaLocale();
  ~DecimalCommaLocale();
};

} // namespace vesk::test
