#include "widgets/ZipArchive.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <Poco/Checksum.h>
#include <Poco/Delegate.h>
#include <Poco/Zip/Decompress.h>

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

bool HasChecksum(const fs::path& file, Poco::UInt32 expected)
{
  Poco::Checksum checksum(Poco::Checksum::TYPE_CRC32);
  checksum.update(ReadFile(file));
  return checksum.checksum() == expected;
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

} // namespace

void ExtractZipArchive(std::istream& archive, const fs::path& directory)
{
  // Files that belong together must not end up half from this archive and half from an earlier one.
  const TemporaryDirectory staging(directory);
  Decompress(archive, staging.Path());

  const std::vector<fs::path> files = FilesBelow(staging.Path());
  if (files.empty())
    VESK_THROW_FROM(kOrigin, "The archive holds no file");
  for (const fs::path& file : files)
  {
    fs::create_directories((directory / file).parent_path());
    fs::rename(staging / file, directory / file);
  }
}

} // namespace vesk
