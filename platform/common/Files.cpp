#include "platform/common/Files.h"

#include "platform/common/Error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

constexpr std::string_view kDraftPrefix = ".vantor-";
constexpr std::size_t kDraftNameLength = kDraftPrefix.size() + 6;

/// A draft that its maker keeps locked at a new name may be taken for a stale one in between, and removed.
constexpr int kAttemptsToMakeADraft = 16;

bool IsDraftName(const std::string& name)
{
  return name.size() == kDraftNameLength && name.starts_with(kDraftPrefix) &&
         std::ranges::all_of(name.substr(kDraftPrefix.size()), [](unsigned char c) { return std::isalnum(c); });
}

/// Whether the path still names the directory that is open, and not one made since under the same name.
bool StillNames(const fs::path& path, int directory)
{
  struct stat named
  {
  }, open{};
  return lstat(path.c_str(), &named) == 0 && fstat(directory, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

int OpenDirectory(const fs::path& path)
{
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/// A folder that a user makes, even under a draft's name, does not have the sticky bit at a mode that only its owner
/// may enter; drafts are given that mode, so that no such folder is ever taken for one.
constexpr mode_t kDraftMode = S_ISVTX | S_IRWXU;

bool IsOwnDraft(int directory)
{
  struct stat draft
  {};
  return fstat(directory, &draft) == 0 && S_ISDIR(draft.st_mode) && draft.st_uid == geteuid() &&
         (draft.st_mode & 07777) == kDraftMode;
}

/// Each draft is locked for as long as it lives, and the system drops the lock of a process that is killed. A draft
/// of ours that can be locked is thus left over from a save that never ended.
void RemoveStaleDrafts(const fs::path& directory)
{
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error))
  {
    if (!IsDraftName(entry.path().filename()) || !entry.is_directory(error) || entry.is_symlink(error))
      continue;
    const int draft = OpenDirectory(entry.path());
    if (draft < 0)
      continue;
    if (IsOwnDraft(draft) && flock(draft, LOCK_EX | LOCK_NB) == 0 && StillNames(entry.path(), draft))
      fs::remove_all(entry.path(), error);
    close(draft);
  }
}

/// Keeps a name for the earlier file in `earlier`, to put back if the set cannot be completed. A second link leaves the
/// file in place, so that the rename that follows replaces it in one step, and a save killed in between still leaves
/// the earlier file at its name. A file system without links has it moved aside instead.
void KeepEarlier(const fs::path& target, const fs::path& earlier)
{
  if (link(target.c_str(), earlier.c_str()) != 0)
    fs::rename(target, earlier);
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

/// Puts the files of `staging`, also those in its folders, in place of their namesakes in `directory`, `last` last,
/// so that a main file never refers to a companion that is not there yet. When one cannot be put in place, those that
/// were are taken out again and the earlier files put back.
void MoveInto(const fs::path& staging, const fs::path& directory, const fs::path& last)
{
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging))
  {
    const fs::path name = entry.path().lexically_relative(staging);
    // A folder's files go into the folder of its name, which a file does not become.
    if (!entry.is_symlink() && entry.is_directory())
    {
      if (fs::exists(fs::symlink_status(directory / name)) && !fs::is_directory(directory / name))
        CannotWrite(directory / name, "Not a folder");
    }
    else if (name != last)
      names.push_back(name);
  }
  if (!last.empty())
    names.push_back(last);
  for (const fs::path& name : names)
    RequireReplaceable(directory / name);

  const TemporaryDirectory earlier(directory);
  std::vector<fs::path> moved, kept;
  try
  {
    for (const fs::path& name : names)
    {
      const fs::path target = directory / name;
      fs::create_directories(target.parent_path());
      if (std::error_code missing; fs::exists(target, missing))
        fs::permissions(staging / name, fs::status(target).permissions());
      if (fs::exists(fs::symlink_status(target)))
      {
        fs::create_directories((earlier / name).parent_path());
        KeepEarlier(target, earlier / name);
        kept.push_back(name);
      }
      fs::rename(staging / name, target);
      moved.push_back(name);
    }
  }
  catch (...)
  {
    std::error_code ignored;
    for (const fs::path& name : moved)
      if (std::ranges::find(kept, name) == kept.end())
        fs::remove(directory / name, ignored);
    for (const fs::path& name : kept)
      fs::rename(earlier / name, directory / name, ignored);
    throw;
  }
}

/// What WriteSafely and WriteTogether share: `last` names the main file, if there is one.
void WriteInto(const fs::path& directory, const fs::path& last, const std::function<void(const fs::path&)>& write)
{
  RemoveStaleDrafts(directory);
  const TemporaryDirectory staging(directory);
  try
  {
    write(staging.Path());
  }
  catch (const itk::ExceptionObject& error)
  {
    // The user knows the file, not its draft.
    std::string message = MessageOf(error);
    const std::string draft = staging.Path().string() + '/';
    for (auto at = message.find(draft); at != std::string::npos; at = message.find(draft, at))
      message.replace(at, draft.size(), (directory / "").string());
    VESK_THROW_FROM("WriteFile", message);
  }
  MoveInto(staging.Path(), directory, last);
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
    RequireWritable(target);
    WriteInto(fs::absolute(target).parent_path(), target.filename(), [&](const fs::path& staging) {
      write(staging / target.filename());
      if (!fs::is_regular_file(staging / target.filename()))
        CannotWrite(target, "Nothing was written");
    });
  }
  catch (const fs::filesystem_error& error)
  {
    CannotWrite(target, error.code().message());
  }
}

void WriteTogether(const fs::path& directory, const std::function<void(const fs::path&)>& write)
{
  try
  {
    if (access(directory.c_str(), W_OK) != 0)
      CannotWrite(directory, LastSystemError());
    WriteInto(directory, {}, write);
  }
  catch (const fs::filesystem_error& error)
  {
    CannotWrite(directory, error.code().message());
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
  for (int attempt = 0; attempt < kAttemptsToMakeADraft; ++attempt)
  {
    std::string name = parent / (std::string(kDraftPrefix) + "XXXXXX");
    if (!mkdtemp(name.data()))
      CannotWrite(parent, LastSystemError());
    m_Path = name;
    m_Lock = OpenDirectory(m_Path);
    if (m_Lock >= 0)
      fchmod(m_Lock, kDraftMode);
    // Where the file system has no locks, no draft there is ever taken for a stale one.
    if (m_Lock < 0 || flock(m_Lock, LOCK_EX) != 0 || StillNames(m_Path, m_Lock))
      return;
    close(m_Lock);
    m_Lock = -1;
  }
  CannotWrite(parent, "Other saves keep removing the draft folder");
}

TemporaryDirectory::~TemporaryDirectory()
{
  std::error_code ignored;
  fs::remove_all(m_Path, ignored);
  if (m_Lock >= 0)
    close(m_Lock);
}

} // namespace vesk
