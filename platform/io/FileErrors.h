#pragma once

#include "platform/common/Error.h"

#include <filesystem>
#include <functional>

namespace vesk
{

/// Throws, naming the file and the reason, unless it is a file or a folder that may be read.
void RequireReadable(const std::filesystem::path& path);

[[noreturn]] void ThrowCannotRead(const std::filesystem::path& path, std::string_view reason);

/// How a reader class fails: with an `itk::ImageFileReaderException` whose description is just this text.
[[noreturn]] void ThrowReaderError(const std::string& text,
                                   std::source_location where = std::source_location::current());

/// The result of `read`. Whatever that throws becomes an `itk::ExceptionObject` that names the file.
template <class TRead>
auto WhileReading(const std::filesystem::path& path, TRead read)
{
  RequireReadable(path);
  try
  {
    return read();
  }
  catch (const std::exception& error)
  {
    ThrowCannotRead(path, MessageOf(error));
  }
}

/// WriteSafely for a `write` that knows only the draft's name: what it throws is thrown again with the target's.
void WhileWriting(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write);

} // namespace vesk
