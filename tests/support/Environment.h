#pragma once

#include "platform/common/Files.h"

#include <cstdint>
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

/// While it lives, a write that would make a file longer than this fails as on a full disk, with "File too large".
class FileSizeLimit
{
public:
  explicit FileSizeLimit(std::uintmax_t bytes);
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit();

private:
  std::uintmax_t m_Previous;
  void (*m_PreviousHandler)(int);
};

} // namespace vesk::test
