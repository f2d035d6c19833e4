#pragma once

#include <clocale>
#include <locale>
#include <optional>

namespace vesk
{

/// While it lives, ITK's and VTK's readers and writers use a decimal point. Under a German locale they would otherwise
/// read a spacing of "0.7" as 0.
///
/// The C library's locale is changed for this thread alone. Streams have no such switch, so the global C++ locale is
/// changed too, but only in a program that has set it (Qt does not).
class ClassicLocale
{
public:
  ClassicLocale();
  ClassicLocale(const ClassicLocale&) = delete;
  ClassicLocale& operator=(const ClassicLocale&) = delete;
  ~ClassicLocale();

private:
  locale_t m_PreviousForThread;
  std::optional<std::locale> m_PreviousForStreams;
};

} // namespace vesk
