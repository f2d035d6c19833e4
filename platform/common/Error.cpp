#include "platform/common/Error.h"

#include <algorithm>

namespace vesk
{
namespace
{

constexpr std::string_view kOurPrefix = "itk::ERROR: ";
constexpr std::string_view kItkPrefix = "ITK ERROR: ";

std::string_view WithoutOrigin(std::string_view description)
{
  for (const std::string_view prefix : {kOurPrefix, kItkPrefix})
  {
    if (!description.starts_with(prefix))
      continue;
    description.remove_prefix(prefix.size());
    if (const auto space = description.find(' ');
        space != description.npos && space > 0 && description[space - 1] == ':')
      description.remove_prefix(space + 1);
  }
  return description;
}

} // namespace

void ThrowError(std::string_view origin, const void* object, std::string_view message, std::source_location where)
{
  const std::string address = object ? VESK_TEXT('(' << object << ')') : "";
  throw itk::ExceptionObject(where.file_name(), where.line(),
                             VESK_TEXT(kOurPrefix << origin << address << ": " << message), where.function_name());
}

std::string MessageOf(const std::exception& error)
{
  const auto* itkError = dynamic_cast<const itk::ExceptionObject*>(&error);
  std::string message(Trim(itkError ? WithoutOrigin(itkError->GetDescription()) : error.what()));
  std::ranges::replace(message, '\n', ' ');
  return message;
}

} // namespace vesk
