#include "widgets/ZipArchive.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <Poco/Checksum.h>
#include <Poco/Delegate.h>
#include <Poco/Zip/Decompress.h>

#include <fstream>
#include <ranges>
#include <vector>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kOrigin = "ExtractZipArchive";

/// Poco reports a bad entry only by an event, and goes on.
struct EntryErrors
{
  void Add(std::pair<const Poco::Zip::ZipLocalFileHeader, const std::string>& error) { texts.push_back(error.second); }

  std::vector<std::string> texts;
};

/// Reads the file a piece at a time, since a small archive can unpack to more than the memory holds.
bool HasChecksum(const fs::path& file, Poco::UInt32 expected)
{
  constexpr std::streamsize kPieceBytes = 1 << 16;
  Poco::Checksum checksum(Poco::Checksum::TYPE_CRC32);
  std::ifstream stream(file, std::ios::binary);
  std::vector<char> piece(kPieceBytes);
  while (stream.read(piece.data(), kPieceBytes) || stream.gcount() > 0)
    checksum.update(piece.data(), static_cast<unsigned int>(stream.gcount()));
  return stream.eof() && checksum.checksum() == expected;
}

void Decompress(std::istream& stream, const fs::path& directory)
{
  EntryErrors errors;
  Poco::Zip::Decompress decompressor(stream, Poco::Path(directory.string()));
  decompressor.EError += Poco::delegate(&errors, &EntryErrors::Add);
  const Poco::Zip::ZipArchive archive = decompressor.decompressAllFiles();
  if (!errors.texts.empty())
    VESK_THROW_FROM(kOrigin, errors.texts.front());

  // The table of contents stands last, so this also catches an archive that ends between two entries.
  if (archive.fileInfoBegin() == archive.fileInfoEnd())
    VESK_THROW_FROM(kOrigin, "The archive has no table of contents");

  // Poco passes over an entry whose header is damaged, and takes a streamed one that it cannot inflate for good.
  for (const auto& [name, entry] : std::ranges::subrange(archive.fileInfoBegin(), archive.fileInfoEnd()))
    if (entry.isFile() && !(decompressor.mapping().contains(name) && HasChecksum(directory / name, entry.getCRC())))
      VESK_THROW_FROM(kOrigin, "The entry \"" << name << "\" is damaged");
}

std::vector<fs::path> FilesBelow(const fs::path& directory)
{
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file())
      files.push_back(entry.path().lexically_relative(directory));
  return files;
}

/// Moves the files from `staging` into `directory`. When one of them cannot be put in place, the files that were moved
/// are taken out again and the earlier ones put back, so that no model is left half replaced.
void MoveInto(const fs::path& staging, const std::vector<fs::path>& files, const fs::path& directory)
{
  for (const fs::path& file : files)
    if (fs::is_directory(fs::symlink_status(directory / file)))
      VESK_THROW_FROM(kOrigin, "The archive's file \"" << file.string() << "\" would replace a folder");

  const TemporaryDirectory earlier(directory);
  std::vector<fs::path> moved, setAside;
  try
  {
    for (const fs::path& file : files)
    {
      const fs::path target = directory / file;
      fs::create_directories(target.parent_path());
      if (fs::exists(fs::symlink_status(target)))
      {
        fs::create_directories((earlier / file).parent_path());
        fs::rename(target, earlier / file);
        setAside.push_back(file);
      }
      fs::rename(staging / file, target);
      moved.push_back(file);
    }
  }
  catch (...)
  {
    std::error_code ignored;
    for (const fs::path& file : moved)
      fs::remove(directory / file, ignored);
    for (const fs::path& file : setAside)
      fs::rename(earlier / file, directory / file, ignored);
    throw;
  }
}

} // namespace

void ExtractZipArchive(std::istream& archive, const fs::path& directory)
{
  // Files that belong together must not end up half from this archive and half from an earlier one.
  const TemporaryDirectory staging(directory);
  Decompress(archive, staging.Path());

  const std::vector<fs::path> files = FilesBelow(staging.Path());
  if (files.empty())
    VESK_THROW_FROM(kOrigin, "The archive holds no file");
  MoveInto(staging.Path(), files, directory);
}

} // namespace vesk
