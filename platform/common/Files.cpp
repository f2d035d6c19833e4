#include "platform/common/Files.h"

#include "platform/common/Error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

std::string LastSystemError()
{
  return std::generic_category().message(errno);
}

[[noreturn]] void CannotRead(const fs::path& path, std::string_view reason)
{
  VESK_THROW_FROM("ReadFile", "Cannot read " << path.string() << ": " << reason);
}

[[noreturn]] void CannotWrite(const fs::path& path, std::string_view reason)
{
  VESK_THROW_FROM("WriteFile", "Cannot write " << path.string() << ": " << reason);
}

// A rename asks only for the directory's permission, and would replace a device or a protected file just as well.
void RequireReplaceable(const fs::path& target)
{
  if (!fs::exists(target))
    return;
  if (!fs::is_regular_file(target))
    CannotWrite(target, "Not a regular file");
  if (access(target.c_str(), W_OK) != 0)
    CannotWrite(target, LastSystemError());
}

// The main file comes last, so that it never refers to a companion that is not there yet.
void MoveInto(const fs::path& directory, const fs::path& mainFile)
{
  std::vector<fs::path> files;
  for (const fs::path& file : fs::directory_iterator(mainFile.parent_path()))
    if (file != mainFile)
      files.push_back(file);
  files.push_back(mainFile);

  for (const fs::path& file : files)
    RequireReplaceable(directory / file.filename());
  for (const fs::path& file : files)
  {
    const fs::path destination = directory / file.filename();
    if (fs::exists(destination))
      fs::permissions(file, fs::status(destination).permissions());
    fs::rename(file, destination);
  }
}

} // namespace

std::string ReadFile(const fs::path& path)
{
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error)
    CannotRead(path, error.message());

  std::ifstream file(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!file.read(bytes.data(), std::ssize(bytes)))
    CannotRead(path, LastSystemError());
  return bytes;
}

void RequireWritable(const fs::path& target)
{
  try
  {
    RequireReplaceable(target);
    if (access(fs::absolute(target).parent_path().c_str(), W_OK) != 0)
      CannotWrite(target, LastSystemError());
  }
  catch (const fs::filesystem_error& error)
  {
    CannotWrite(target, error.code().message());
  }
}

void WriteSafely(const fs::path& target, const std::function<void(const fs::path&)>& write)
{
  try
  {
    const fs::path directory = fs::absolute(target).parent_path();
    RequireWritable(target);

    const TemporaryDirectory staging(directory);
    const fs::path draft = staging / target.filename();
    write(draft);
    if (!fs::is_regular_file(draft))
      CannotWrite(target, "Nothing was written");
    MoveInto(directory, draft);
  }
  catch (const fs::filesystem_error& error)
  {
    CannotWrite(target, error.code().message());
  }
}

void WriteFile(const fs::path& target, std::string_view bytes)
{
  WriteSafely(target, [&](const fs::path& draft) {
    std::ofstream file(draft, std::ios::binary);
    file.write(bytes.data(), std::ssize(bytes));
    file.close();
    if (!file)
      CannotWrite(target, LastSystemError());
  });
}

TemporaryDirectory::TemporaryDirectory(const fs::path& parent)
{
  std::string name = parent / ".vantor-XXXXXX";
  if (!mkdtemp(name.data()))
    CannotWrite(parent, LastSystemError());
  m_Path = name;
}

TemporaryDirectory::~TemporaryDirectory()
{
  std::error_code ignored;
  fs::remove_all(m_Path, ignored);
}

} // namespace vesk
