#include "widgets/ZipArchive.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <Poco/Checksum.h>
#include <Poco/Zip/ParseCallback.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipCommon.h>
#include <Poco/Zip/ZipStream.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <ranges>
#include <set>
#include <vector>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kOrigin = "ExtractZipArchive";

/// Far more than a model has, and few enough that the table of names stays small.
constexpr std::size_t kMostEntries = 10'000;

constexpr std::streamsize kPieceBytes = 1 << 16;
constexpr std::uint64_t kMebibyte = 1 << 20;

/// Reads the file a piece at a time, since it may be large.
bool HasChecksum(const fs::path& file, Poco::UInt32 expected)
{
  Poco::Checksum checksum(Poco::Checksum::TYPE_CRC32);
  std::ifstream stream(file, std::ios::binary);
  std::vector<char> piece(kPieceBytes);
  while (stream.read(piece.data(), kPieceBytes) || stream.gcount() > 0)
    checksum.update(piece.data(), static_cast<unsigned int>(stream.gcount()));
  return stream.eof() && checksum.checksum() == expected;
}

/// Room for the table of contents of `kMostEntries` entries with long names, and for the gap between two entries.
constexpr std::streamoff kMostHeaderBytes = 8 << 20;

/// Shows the archive only up to an end that the reader moves on as it goes. Poco keeps every record of the table of
/// contents that it reads, and reads them for as long as they come, so that a table of millions of records in an
/// archive of some hundred megabytes would fill the memory.
class Window : public std::streambuf
{
public:
  explicit Window(std::istream& source) : m_Source(source), m_Buffer(kPieceBytes) {}

  /// The archive now ends this many bytes beyond the present position.
  void Allow(std::streamoff bytes) { m_End = Position() + bytes; }
  void AllowAll() { m_End = std::numeric_limits<std::streamoff>::max(); }

  /// Whether a read has reached the end.
  bool Reached() const { return m_Reached; }

protected:
  int_type underflow() override
  {
    const std::streamoff next = m_Start + (egptr() - eback());
    if (next >= m_End)
    {
      m_Reached = true;
      return traits_type::eof();
    }
    m_Source.clear();
    m_Source.seekg(next);
    m_Source.read(m_Buffer.data(), std::min<std::streamoff>(std::ssize(m_Buffer), m_End - next));
    if (m_Source.gcount() <= 0)
      return traits_type::eof();
    m_Start = next;
    setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data() + m_Source.gcount());
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override
  {
    std::streamoff target = offset;
    if (from == std::ios_base::cur)
      target += Position();
    else if (from == std::ios_base::end)
    {
      m_Source.clear();
      m_Source.seekg(0, std::ios_base::end);
      target += static_cast<std::streamoff>(m_Source.tellg());
    }
    if (target < 0)
      return pos_type(off_type(-1));
    if (target >= m_Start && target <= m_Start + (egptr() - eback()))
      setg(eback(), eback() + (target - m_Start), egptr());
    else
    {
      m_Start = target;
      setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data());
    }
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override
  {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }

private:
  std::streamoff Position() const { return m_Start + (gptr() - eback()); }

  std::istream& m_Source;
  std::vector<char> m_Buffer;
  std::streamoff m_Start = 0; ///< of the buffer, in the archive
  std::streamoff m_End = kMostHeaderBytes;
  bool m_Reached = false;
};

std::streamoff SizeOf(std::istream& stream)
{
  const std::streampos start = stream.tellg();
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg() - start;
  stream.seekg(start);
  return size;
}

/// Writes the entries that the rules let through into a directory of its own, and counts the bytes of all entries
/// against the limit, as it inflates them.
class Unpacker : public Poco::Zip::ParseCallback
{
public:
  Unpacker(const fs::path& staging, const ArchiveRules& rules, std::istream& archive, Window& window)
    : m_Staging(staging), m_Rules(rules), m_Archive(archive), m_Window(window), m_ArchiveBytes(SizeOf(archive)),
      m_Piece(kPieceBytes)
  {}

  bool handleZipEntry(std::istream& zipStream, const Poco::Zip::ZipLocalFileHeader& header) override;

  /// Throws for a name that could not be written where it belongs.
  bool IsWanted(const std::string& name) const;

  const std::set<std::string>& Written() const { return m_Written; }
  const std::vector<std::string>& LeftOut() const { return m_LeftOut; }

private:
  bool IsModelFile(const std::string& name) const
  {
    const auto among = [&](const std::vector<std::string>& names) {
      return std::ranges::find(names, name) != names.end();
    };
    return among(m_Rules.requiredFiles) || among(m_Rules.optionalFiles);
  }

  void Count(const std::string& name);
  std::uint64_t Copy(std::istream& entry, std::ostream* file);

  const fs::path m_Staging;
  const ArchiveRules& m_Rules;
  std::istream& m_Archive;
  Window& m_Window;
  const std::streamoff m_ArchiveBytes;
  std::vector<char> m_Piece;

  std::set<std::string> m_Names;
  std::set<std::string> m_Written;
  std::vector<std::string> m_LeftOut;
  std::uint64_t m_Bytes = 0;
};

bool Unpacker::IsWanted(const std::string& name) const
{
  if (m_Rules.requiredFiles.empty())
  {
    if (!Poco::Zip::ZipCommon::isValidPath(name))
      VESK_THROW_FROM(kOrigin, "The entry \"" << name << "\" would lie outside the directory");
    return true;
  }
  if (IsModelFile(name))
    return true;
  if (IsModelFile(fs::path(name).filename()))
    VESK_THROW_FROM(kOrigin,
                    "The archive holds \"" << name << "\" in a folder; the model's files must stand at its top");
  return false;
}

bool Unpacker::handleZipEntry(std::istream& zipStream, const Poco::Zip::ZipLocalFileHeader& header)
{
  const std::string& name = header.getFileName();
  Count(name);
  // Its data may be of any size, and the headers that follow it are bounded again.
  m_Window.AllowAll();
  if (header.isDirectory())
  {
    // A folder that is stored deflated is followed by the two bytes of an empty deflated stream.
    if (header.getCompressionMethod() == Poco::Zip::ZipCommon::CM_DEFLATE)
      zipStream.seekg(2, std::ios::cur);
    m_Window.Allow(kMostHeaderBytes);
    return true;
  }

  const bool wanted = IsWanted(name);
  if (!header.hasSupportedCompressionMethod())
    VESK_THROW_FROM(kOrigin, "The entry \"" << name << "\" is compressed in a way that cannot be unpacked");

  std::ofstream file;
  if (wanted)
  {
    const fs::path target = m_Staging / name;
    fs::create_directories(target.parent_path());
    file.open(target, std::ios::binary);
    if (!file)
      VESK_THROW_FROM(kOrigin, "Cannot write the archive's file \"" << name << "\"");
  }
  else
    m_LeftOut.push_back(name);

  Poco::Zip::ZipInputStream entry(zipStream, header, /*reposition=*/false);
  const std::uint64_t bytes = Copy(entry, wanted ? &file : nullptr);
  const bool whole = !entry.bad() && (header.searchCRCAndSizesAfterData() || bytes == header.getUncompressedSize());
  if (!whole)
    VESK_THROW_FROM(kOrigin, "The entry \"" << name << "\" is damaged");
  if (wanted)
  {
    file.close();
    if (!file)
      VESK_THROW_FROM(kOrigin, "Cannot write the archive's file \"" << name << "\"");
    m_Written.insert(name);
  }
  m_Window.Allow(kMostHeaderBytes);
  return true;
}

void Unpacker::Count(const std::string& name)
{
  // Poco reads a header that the archive's end cuts short as one with no name.
  if (name.empty())
    VESK_THROW_FROM(kOrigin, "The archive has an entry without a name: it is damaged or cut short");
  // Poco's own check of this is an assertion, which says nothing of the cause.
  if (!m_Names.insert(name).second)
    VESK_THROW_FROM(kOrigin, "The archive holds \"" << name << "\" twice");
  if (m_Names.size() > kMostEntries)
    VESK_THROW_FROM(kOrigin, "The archive has more than " << kMostEntries << " entries");
}

/// Counts every inflated byte, also of entries that are left out, since their headers may understate them.
std::uint64_t Unpacker::Copy(std::istream& entry, std::ostream* file)
{
  std::uint64_t bytes = 0;
  while (entry.read(m_Piece.data(), kPieceBytes) || entry.gcount() > 0)
  {
    const std::streamsize count = entry.gcount();
    bytes += count;
    m_Bytes += count;
    if (m_Bytes > m_Rules.byteLimit)
      VESK_THROW_FROM(kOrigin, "The archive unpacks to more than " << m_Rules.byteLimit / kMebibyte
                                                                   << " MiB, the limit VANTOR_DOWNLOAD_LIMIT_MB");
    if (m_Rules.stop && *m_Rules.stop)
      VESK_THROW_FROM(kOrigin, "The unpacking has been cancelled");
    if (file)
      file->write(m_Piece.data(), count);
    if (m_Rules.progress && m_ArchiveBytes > 0)
      m_Rules.progress(
        std::clamp(static_cast<double>(m_Archive.tellg()) / static_cast<double>(m_ArchiveBytes), 0.0, 1.0));
  }
  return bytes;
}

Poco::Zip::ZipArchive Parse(std::istream& stream, Unpacker& unpacker)
{
  try
  {
    return Poco::Zip::ZipArchive(stream, unpacker);
  }
  catch (const Poco::AssertionViolationException&)
  {
    VESK_THROW_FROM(kOrigin, "The archive's table of contents names an entry twice");
  }
  catch (const Poco::Exception& error)
  {
    VESK_THROW_FROM(kOrigin, "The archive is damaged: " << error.displayText());
  }
}

std::vector<std::string> Decompress(std::istream& source, const fs::path& staging, const ArchiveRules& rules)
{
  Window window(source);
  std::istream stream(&window);
  Unpacker unpacker(staging, rules, stream, window);
  const Poco::Zip::ZipArchive archive = Parse(stream, unpacker);
  if (window.Reached())
    VESK_THROW_FROM(kOrigin, "The archive has more headers than " << kMostEntries << " entries need");

  // The table of contents stands last, so this also catches an archive that ends between two entries.
  if (archive.fileInfoBegin() == archive.fileInfoEnd())
    VESK_THROW_FROM(kOrigin, "The archive has no table of contents");

  // Poco passes over an entry whose header is damaged, and takes a streamed one that it cannot inflate for good.
  for (const auto& [name, entry] : std::ranges::subrange(archive.fileInfoBegin(), archive.fileInfoEnd()))
    if (name.empty())
      VESK_THROW_FROM(kOrigin, "The archive has an entry without a name: it is damaged or cut short");
    else if (entry.isFile() && unpacker.IsWanted(name) &&
             !(unpacker.Written().contains(name) && HasChecksum(staging / name, entry.getCRC())))
      VESK_THROW_FROM(kOrigin, "The entry \"" << name << "\" is damaged");

  for (const std::string& name : rules.requiredFiles)
    if (!unpacker.Written().contains(name))
      VESK_THROW_FROM(kOrigin, "The archive does not hold \"" << name << "\", a file of the model");
  return unpacker.LeftOut();
}

bool HoldsAFile(const fs::path& directory)
{
  return std::ranges::any_of(fs::recursive_directory_iterator(directory),
                             [](const fs::directory_entry& entry) { return entry.is_regular_file(); });
}

} // namespace

std::vector<std::string> ExtractZipArchive(std::istream& archive, const fs::path& directory, const ArchiveRules& rules)
{
  // Files that belong together must not end up half from this archive and half from an earlier one.
  std::vector<std::string> leftOut;
  WriteTogether(directory, [&](const fs::path& staging) {
    leftOut = Decompress(archive, staging, rules);
    if (!HoldsAFile(staging))
      VESK_THROW_FROM(kOrigin, "The archive holds no file");
    if (rules.check)
      rules.check(staging);
    if (rules.stop && *rules.stop)
      VESK_THROW_FROM(kOrigin, "The unpacking has been cancelled");
  });
  return leftOut;
}

} // namespace vesk
