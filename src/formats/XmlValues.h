#pragma once

// How the contour, transform and scene files spell their values.

#include "platform/common/Xml.h"

#include <array>
#include <cmath>

namespace vesk
{

/// The only version of the contour and the scene format.
inline constexpr int kFirstFileVersion = 1;

/// Empty when the attribute is missing.
std::string TextAttribute(const TiXmlElement& element, const char* name);

/// True for the text "true" alone.
bool FlagAttribute(const TiXmlElement& element, const char* name);

/// Empty unless the attribute is a number that is finite as a `T`.
template <class T>
std::optional<T> FiniteAttribute(const TiXmlElement& element, const char* name)
{
  const std::optional<double> value = NumberAttribute<double>(element, name);
  if (!value || !std::isfinite(static_cast<T>(*value)))
    return std::nullopt;
  return static_cast<T>(*value);
}

/// Empty unless there is an element, and it has all of them.
template <class T, std::size_t N>
std::optional<std::array<T, N>> FiniteAttributes(const TiXmlElement* element, const char* const (&names)[N])
{
  std::array<T, N> values;
  for (std::size_t i = 0; i < N; ++i)
  {
    const std::optional<T> value = element ? FiniteAttribute<T>(*element, names[i]) : std::nullopt;
    if (!value)
      return std::nullopt;
    values[i] = *value;
  }
  return values;
}

/// With six significant digits.
void SetDecimalAttribute(TiXmlElement& element, const char* name, double value);

/// LoadXml, with a line on standard error instead of the exception.
bool LoadXmlOrComplain(TiXmlDocument& document, const std::string& fileName);

/// The "FileVersion" of a "Version" element. Where there is none it is the first, and a line on standard error says so
/// of this `kind` ("Scene") of file.
int ReadFileVersion(const TiXmlElement* version, std::string_view kind, const std::string& fileName);

} // namespace vesk
