#pragma once

#include "platform/common/Numbers.h"

#include <itkMacro.h>

#include <source_location>
#include <string>
#include <string_view>

/// Throws `itk::ExceptionObject` with the description "itk::ERROR: Class(address): message" from a member function of
/// a class that has `GetNameOfClass`: `VESK_THROW("No level " << level);`
#define VESK_THROW(message) ::vesk::ThrowError(this->GetNameOfClass(), this, VESK_TEXT(message))

/// The same from anywhere else, with the description "itk::ERROR: origin: message".
#define VESK_THROW_FROM(origin, message) ::vesk::ThrowError(origin, nullptr, VESK_TEXT(message))

namespace vesk
{

[[noreturn]] void ThrowError(std::string_view origin, const void* object, std::string_view message,
                             std::source_location where = std::source_location::current());

/// What went wrong, as one line for a user: without ITK's source location, class name and address.
std::string MessageOf(const std::exception& error);

} // namespace vesk
