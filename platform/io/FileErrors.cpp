#include "platform/io/FileErrors.h"

#include "platform/common/Files.h"

#include <itkImageFileReaderException.h>
#include <unistd.h>

namespace vesk
{

void RequireReadable(const std::filesystem::path& path)
{
  if (access(path.c_str(), R_OK) != 0)
    ThrowCannotRead(path, std::generic_category().message(errno));
  if (!std::filesystem::is_regular_file(path) && !std::filesystem::is_directory(path))
    ThrowCannotRead(path, "it is neither a file nor a folder");
}

void ThrowCannotRead(const std::filesystem::path& path, std::string_view reason)
{
  VESK_THROW_FROM("ReadFile", "Cannot read " << path.string() << ": " << reason);
}

void ThrowReaderError(const std::string& text, std::source_location where)
{
  throw itk::ImageFileReaderException(where.file_name(), where.line(), text.c_str());
}

void WhileWriting(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write)
{
  WriteSafely(target, [&](const std::filesystem::path& draft) {
    try
    {
      write(draft);
    }
    catch (const std::exception& error)
    {
      VESK_THROW_FROM("WriteFile", "Cannot write " << target.string() << ": " << MessageOf(error));
    }
  });
}

} // namespace vesk
