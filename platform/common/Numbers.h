#pragma once

// Numbers as text, whatever the user's locale. Once a QApplication exists, `printf`, `atof` and TinyXML follow that
// locale: in German they write "1234,57", and read "1.5" as 1 without complaint.

#include <charconv>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

/// The text of a stream expression: `VESK_TEXT("Lesion_" << number)`.
#define VESK_TEXT(expression) (::vesk::OutputText() << expression).str()

namespace vesk
{

/// A standard stream in the classic locale.
template <class TStream>
struct ClassicStream : TStream
{
  template <class... TArguments>
  explicit ClassicStream(TArguments&&... arguments) : TStream(std::forward<TArguments>(arguments)...)
  {
    this->imbue(std::locale::classic());
  }
};

using InputText = ClassicStream<std::istringstream>;
using OutputText = ClassicStream<std::ostringstream>;

/// Without the white space at either end.
std::string_view Trim(std::string_view text);

/// Reads the number at the start of `text`, after any white space, and drops it from `text`. Empty when there is none
/// or `T` cannot hold it. "inf" and "nan" are numbers, so check what must be finite.
template <class T>
std::optional<T> ConsumeNumber(std::string_view& text)
{
  std::string_view number = Trim(text);
  if (number.starts_with('+') && !number.starts_with("+-"))
    number.remove_prefix(1);

  T value{};
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{})
    return std::nullopt;
  text.remove_prefix(end - text.data());
  return value;
}

/// Empty unless the whole text, white space aside, is one number that `T` can hold.
template <class T>
std::optional<T> ParseNumber(std::string_view text)
{
  const std::optional<T> value = ConsumeNumber<T>(text);
  return Trim(text).empty() ? value : std::nullopt;
}

/// The shortest text that reads back as the same value.
template <class T>
std::string FormatNumber(T value)
{
  char text[32];
  return {text, std::to_chars(std::begin(text), std::end(text), value).ptr};
}

/// As "%.*g" prints it.
std::string FormatSignificant(double value, int digits = 6);

/// As "%.*f" prints it.
std::string FormatFixed(double value, int decimals = 6);

} // namespace vesk
