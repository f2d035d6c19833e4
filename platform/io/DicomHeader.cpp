#include "platform/io/DicomHeader.h"

#include "platform/common/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>

namespace vesk
{
namespace
{

/// The group in the upper half, the element in the lower.
using Tag = std::uint32_t;

constexpr std::uint32_t kMetaGroup = 0x0002;
constexpr std::uint32_t kIdentificationGroup = 0x0008;
constexpr std::uint32_t kDelimiterGroup = 0xFFFE;

constexpr Tag kStoredClassUid = 0x0002'0002;
constexpr Tag kTransferSyntax = 0x0002'0010;
constexpr Tag kImageType = 0x0008'0008;
constexpr Tag kClassUid = 0x0008'0016;
constexpr Tag kSeriesUid = 0x0020'000E;
constexpr Tag kSamplesPerPixel = 0x0028'0002;
constexpr Tag kNumberOfFrames = 0x0028'0008;
constexpr Tag kRows = 0x0028'0010;
constexpr Tag kColumns = 0x0028'0011;
constexpr Tag kBitsAllocated = 0x0028'0100;
constexpr Tag kPixelData = 0x7FE0'0010;
constexpr Tag kEndOfItem = 0xFFFE'E00D;
constexpr Tag kEndOfSequence = 0xFFFE'E0DD;

constexpr std::string_view kBigEndianSyntax = "1.2.840.10008.1.2.2";
constexpr std::string_view kDeflatedSyntax = "1.2.840.10008.1.2.1.99";

/// The value representations, by the size of the length that follows them.
constexpr std::string_view kWithShortLength = "AE AS AT CS DA DS DT FD FL IS LO LT PN SH SL SS ST TM UI UL US";
constexpr std::string_view kWithLongLength = "OB OD OF OL OV OW SQ SV UC UN UR UT UV";

constexpr std::uint32_t kUndefinedLength = 0xFFFF'FFFF;
constexpr std::uint32_t kLongestKeptValue = 256;
constexpr std::uint32_t kMostSamplesPerPixel = 4;
constexpr int kDeepestNesting = 128;

constexpr std::size_t kPreambleBytes = 128;
constexpr std::string_view kSignature = "DICM";

void Require(bool sound)
{
  if (!sound)
    throw std::runtime_error("it is damaged or cut short");
}

bool IsOneOf(std::string_view list, std::string_view representation)
{
  return representation.find(' ') == representation.npos && list.find(representation) != list.npos;
}

class ElementWalker
{
public:
  explicit ElementWalker(const std::filesystem::path& path)
    : m_File(path, std::ios::binary), m_Left(std::filesystem::file_size(path))
  {}

  /// Whether the file has one. Old files start with their first element instead.
  bool SkipPreamble()
  {
    const bool present = Peek(kPreambleBytes, kSignature.size()) == kSignature;
    if (present)
      Skip(kPreambleBytes + kSignature.size());
    return present;
  }

  bool IsAtGroup(std::uint32_t group) { return m_Left >= 2 && ToNumber(Peek(0, 2)) == group; }

  DicomHeader Walk()
  {
    while (IsAtGroup(kMetaGroup))
      ReadElement();
    if (Text(kTransferSyntax) == kDeflatedSyntax)
      return {.classUid = Text(kStoredClassUid), .seriesUid = ""};

    // Some files name another syntax than they use, so the first element decides.
    m_BigEndian = Text(kTransferSyntax) == kBigEndianSyntax;
    m_Explicit = IsOneOf(kWithShortLength, Peek(4, 2)) || IsOneOf(kWithLongLength, Peek(4, 2));
    while (m_Depth > 0 || (m_Left > 0 && !m_HasPixels))
      ReadElement();

    return {.classUid = Text(m_Values.contains(kClassUid) ? kClassUid : kStoredClassUid),
            .seriesUid = Text(kSeriesUid),
            .isLocalizer = Text(kImageType).find("LOCALIZER") != std::string::npos,
            .hasPixels = m_HasPixels};
  }

private:
  /// Steps into a sequence or an item of undefined length, and over everything else.
  void ReadElement()
  {
    const std::uint32_t group = ToNumber(Read(2));
    const Tag tag = group << 16 | ToNumber(Read(2));
    const std::uint32_t length = group == kDelimiterGroup ? ToNumber(Read(4)) : ReadLength();
    if (m_Depth == 0 && tag == kPixelData)
    {
      Require(ToNumber(m_Values[kSamplesPerPixel]) <= kMostSamplesPerPixel);
      Require(length >= PixelBytes() || length == kUndefinedLength);
      m_HasPixels = true;
    }

    if (tag == kEndOfItem || tag == kEndOfSequence)
      Require(--m_Depth >= 0);
    else if (length == kUndefinedLength)
      Require(++m_Depth <= kDeepestNesting);
    else if (m_Depth == 0 && length <= kLongestKeptValue)
      m_Values[tag] = Read(length);
    else
      Skip(length);
  }

  std::uint32_t ReadLength()
  {
    const std::string bytes = Read(4);
    const std::string representation = bytes.substr(0, 2);
    if (m_Explicit && IsOneOf(kWithShortLength, representation))
      return ToNumber(bytes.substr(2));
    if (m_Explicit && IsOneOf(kWithLongLength, representation))
      return ToNumber(Read(4));

    // Inside a sequence that its last writer did not know, even an explicit file names no representations.
    Require(!m_Explicit || m_Depth > 0);
    return ToNumber(bytes);
  }

  double PixelBytes()
  {
    return ParseNumber<unsigned>(Text(kNumberOfFrames)).value_or(1) / 8.0 * ToNumber(m_Values[kRows]) *
           ToNumber(m_Values[kColumns]) * ToNumber(m_Values[kBitsAllocated]);
  }

  /// Without the zero byte or the blank that pads it.
  std::string Text(Tag tag) { return std::string(Trim(m_Values[tag].c_str())); }

  std::uint32_t ToNumber(std::string bytes) const
  {
    if (!m_BigEndian)
      std::ranges::reverse(bytes);
    std::uint32_t number = 0;
    for (const unsigned char byte : bytes)
      number = number << 8 | byte;
    return number;
  }

  /// Zeros beyond the end of the file.
  std::string Peek(std::size_t offset, std::size_t count)
  {
    std::string bytes(count, '\0');
    if (offset + count <= m_Left)
    {
      const auto position = m_File.tellg();
      m_File.seekg(offset, std::ios::cur).read(bytes.data(), count).seekg(position);
    }
    return bytes;
  }

  std::string Read(std::size_t count)
  {
    std::string bytes(count, '\0');
    Require(count <= m_Left && m_File.read(bytes.data(), count));
    m_Left -= count;
    return bytes;
  }

  void Skip(std::size_t count)
  {
    Require(count <= m_Left && m_File.seekg(count, std::ios::cur));
    m_Left -= count;
  }

  std::ifstream m_File;
  std::uintmax_t m_Left;
  bool m_Explicit = true;
  bool m_BigEndian = false;
  int m_Depth = 0;
  bool m_HasPixels = false;
  std::map<Tag, std::string> m_Values; ///< the short ones outside sequences
};

} // namespace

std::optional<DicomHeader> ReadDicomHeader(const std::filesystem::path& path)
{
  ElementWalker file(path);
  if (file.SkipPreamble() || file.IsAtGroup(kMetaGroup) || file.IsAtGroup(kIdentificationGroup))
    return file.Walk();
  return std::nullopt;
}

} // namespace vesk
