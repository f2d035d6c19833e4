#include "platform/common/Numbers.h"

#include <iomanip>

namespace vesk
{

std::string_view Trim(std::string_view text)
{
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == text.npos)
    return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string FormatSignificant(double value, int digits)
{
  return VESK_TEXT(std::setprecision(digits) << value);
}

std::string FormatFixed(double value, int decimals)
{
  return VESK_TEXT(std::fixed << std::setprecision(decimals) << value);
}

} // namespace vesk
