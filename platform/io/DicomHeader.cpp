#include "platform/io/DicomHeader.h"

#include "platform/common/Numbers.h"

#include <gdcmDicts.h>
#include <gdcmGlobal.h>
#include <gdcmTag.h>
#include <gdcmVR.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <ranges>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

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
constexpr Tag kRecognitionCode = 0x0008'0010;
constexpr Tag kClassUid = 0x0008'0016;
constexpr Tag kSeriesUid = 0x0020'000E;
constexpr Tag kSamplesPerPixel = 0x0028'0002;
constexpr Tag kNumberOfFrames = 0x0028'0008;
constexpr Tag kRows = 0x0028'0010;
constexpr Tag kColumns = 0x0028'0011;
constexpr Tag kBitsAllocated = 0x0028'0100;
constexpr Tag kBitsStored = 0x0028'0101;
constexpr Tag kGridFrameOffsets = 0x3004'000C;
constexpr Tag kOrientation = 0x0020'0037;
constexpr Tag kPlaneOrientations = 0x0020'9116;
constexpr Tag kSharedGroups = 0x5200'9229;
constexpr Tag kPerFrameGroups = 0x5200'9230;
constexpr Tag kPixelData = 0x7FE0'0010;
constexpr Tag kItem = 0xFFFE'E000;
constexpr Tag kEndOfItem = 0xFFFE'E00D;
constexpr Tag kEndOfSequence = 0xFFFE'E0DD;

constexpr std::string_view kBigEndianSyntax = "1.2.840.10008.1.2.2";
constexpr std::string_view kDeflatedSyntax = "1.2.840.10008.1.2.1.99";
constexpr std::string_view kRecognitionCodes[] = {"ACR-NEMA", "ACRNEMA", "MIPS 2.0"};
constexpr std::string_view kRleSyntax = "1.2.840.10008.1.2.5";
constexpr std::string_view kRtDoseClass = "1.2.840.10008.5.1.4.1.1.481.2";
/// JPEG's processes, from baseline to lossless, are syntaxes 50 to 70 of this root.
constexpr std::string_view kJpegSyntaxRoot = "1.2.840.10008.1.2.4.";
constexpr unsigned kFirstJpegSyntax = 50, kLastJpegSyntax = 70;
constexpr std::string_view kJpegLsSyntaxes[] = {"1.2.840.10008.1.2.4.80", "1.2.840.10008.1.2.4.81"};
constexpr std::string_view kJpeg2000Syntaxes[] = {"1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.4.91"};

/// The value representations, by the size of the length that follows them.
constexpr std::string_view kWithShortLength = "AE AS AT CS DA DS DT FD FL IS LO LT PN SH SL SS ST TM UI UL US";
constexpr std::string_view kWithLongLength = "OB OD OF OL OV OW SQ SV UC UN UR UT UV";

constexpr std::uint32_t kUndefinedLength = 0xFFFF'FFFF;
constexpr std::uintmax_t kNoEnd = std::numeric_limits<std::uintmax_t>::max();
constexpr std::uint32_t kLongestKeptValue = 256;
/// Grey, colour, and colour with a fourth channel; GDCM aborts on any other count.
constexpr std::uint32_t kKnownSamplesPerPixel[] = {1, 3, 4};
constexpr int kDeepestNesting = 128;

/// The elements that GDCM reads as the type that the dictionary gives them, aborting the process where their stated
/// representation does not fit it: the image's position and orientation, its spacing as each kind of image states it,
/// its size and sample layout, its rescaling and frames, and its pixels, in the data set and in the items of its icon
/// and its frames' groups alike.
constexpr Tag kElementsReadAsTheirType[] = {
  0x0018'0088,     0x0018'1164, 0x0018'2010, 0x0020'0032, 0x0020'0037, kSamplesPerPixel, 0x0028'0006,
  kNumberOfFrames, 0x0028'0009, kRows,       kColumns,    0x0028'0030, kBitsAllocated,   0x0028'0101,
  0x0028'0102,     0x0028'0103, 0x0028'1052, 0x0028'1053, 0x0028'2110, 0x3004'000C,      kPixelData};

constexpr std::size_t kPreambleBytes = 128;
constexpr std::string_view kSignature = "DICM";

void Require(bool sound)
{
  if (!sound)
    throw std::runtime_error("it is damaged or cut short");
}

std::uint32_t LittleEndian32(std::string_view bytes)
{
  std::uint32_t number = 0;
  for (const char byte : bytes.substr(0, 4) | std::views::reverse)
    number = number << 8 | static_cast<unsigned char>(byte);
  return number;
}

/// Whether the runs of an RLE segment give this many bytes, with none cut short or running past them; a writer may pad
/// the segment after them.
bool DecodesTo(std::string_view segment, std::uint64_t bytes)
{
  constexpr int kNoRun = -128;
  std::uint64_t decoded = 0;
  for (std::size_t at = 0; at < segment.size() && decoded < bytes;)
  {
    const int header = static_cast<signed char>(segment[at++]);
    const std::size_t literal = header >= 0 ? static_cast<std::size_t>(header) + 1 : 1;
    if (header == kNoRun)
      continue;
    if (segment.size() - at < literal)
      return false;
    at += literal;
    decoded += header >= 0 ? literal : static_cast<std::uint64_t>(1 - header);
  }
  return decoded == bytes;
}

/// GDCM follows an RLE frame's count of segments and their offsets wherever they point, and fills in what its runs do
/// not give. A frame holds one segment for each byte of a sample, each of which gives a byte for every pixel.
void RequireSoundRleFrame(std::string_view frame, std::uint32_t segments, std::uint64_t pixels)
{
  constexpr std::size_t kHeaderBytes = 64;
  constexpr std::uint32_t kMostSegments = 15;
  const auto refuse = [] { throw std::runtime_error("its RLE-coded pixels are damaged or cut short"); };
  if (frame.size() < kHeaderBytes || LittleEndian32(frame) != segments || segments == 0 || segments > kMostSegments)
    refuse();
  for (std::uint32_t segment = 0; segment < segments; ++segment)
  {
    const std::size_t begin = LittleEndian32(frame.substr(4 + 4 * segment));
    const std::size_t end = segment + 1 < segments ? LittleEndian32(frame.substr(8 + 4 * segment)) : frame.size();
    if (begin < kHeaderBytes || end < begin || end > frame.size() ||
        !DecodesTo(frame.substr(begin, end - begin), pixels))
      refuse();
  }
}

/// The markers of frames, among which are three of other segments.
bool IsJpegFrame(unsigned char marker)
{
  constexpr unsigned char kFirstFrame = 0xC0, kLastFrame = 0xCF, kHuffmanTables = 0xC4, kExtension = 0xC8;
  constexpr unsigned char kArithmeticConditions = 0xCC;
  return marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables && marker != kExtension &&
         marker != kArithmeticConditions;
}

/// Whether a marker segment of a JPEG header holds what libjpeg takes of it: tables of the sizes that they state, a
/// frame and a scan of the components that they count.
bool IsSoundJpegSegment(unsigned char marker, std::string_view segment)
{
  constexpr unsigned char kHuffmanTables = 0xC4, kQuantTables = 0xDB, kRestartInterval = 0xDD, kScan = 0xDA;
  constexpr unsigned char kComment = 0xFE, kFirstApplication = 0xE0, kLastApplication = 0xEF;
  constexpr unsigned char kArithmeticConditions = 0xCC;
  constexpr unsigned kMostComponents = 4, kMostTable = 3, kMostHuffmanCodes = 256, kCodeLengths = 16;
  constexpr unsigned kLeastPrecision = 2, kMostPrecision = 16, kMostSampling = 4;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(segment[at])); };

  if (marker == kComment || (marker >= kFirstApplication && marker <= kLastApplication))
    return true;
  if (marker == kRestartInterval)
    return segment.size() == 2;
  if (marker == kArithmeticConditions)
    return segment.size() % 2 == 0;
  if (marker == kHuffmanTables)
  {
    for (std::size_t at = 0; at < segment.size();)
    {
      if (segment.size() - at < 1 + kCodeLengths || byte(at) >> 4 > 1 || (byte(at) & 0xF) > kMostTable)
        return false;
      unsigned codes = 0;
      for (unsigned length = 0; length < kCodeLengths; ++length)
        codes += byte(at + 1 + length);
      at += 1 + kCodeLengths;
      if (codes > kMostHuffmanCodes || segment.size() - at < codes)
        return false;
      at += codes;
    }
    return true;
  }
  if (marker == kQuantTables)
  {
    for (std::size_t at = 0; at < segment.size();)
    {
      const std::size_t values = byte(at) >> 4 == 0 ? 64 : 128;
      if (byte(at) >> 4 > 1 || (byte(at) & 0xF) > kMostTable || segment.size() - at - 1 < values)
        return false;
      at += 1 + values;
    }
    return true;
  }
  if (IsJpegFrame(marker))
  {
    if (segment.size() < 6 || byte(0) < kLeastPrecision || byte(0) > kMostPrecision || byte(5) == 0 ||
        byte(5) > kMostComponents || segment.size() != 6 + 3 * std::size_t{byte(5)} || (byte(3) << 8 | byte(4)) == 0)
      return false;
    // The processes built on the cosine transform code samples of 8 or 12 bits. GDCM writes and reads sequential
    // frames of 16 bits too, and aborts on any other precision, progressive frames of 16 bits among them.
    constexpr unsigned kProcess = 0x3, kProgressive = 2, kLossless = 3;
    const unsigned process = marker & kProcess;
    if (process != kLossless && byte(0) != 8 && byte(0) != 12 && (process == kProgressive || byte(0) != 16))
      return false;
    for (std::size_t component = 0; component < byte(5); ++component)
    {
      const unsigned sampling = byte(7 + 3 * component), table = byte(8 + 3 * component);
      if (sampling >> 4 == 0 || sampling >> 4 > kMostSampling || (sampling & 0xF) == 0 ||
          (sampling & 0xF) > kMostSampling || table > kMostTable)
        return false;
    }
    return true;
  }
  if (marker == kScan)
    return segment.size() >= 1 && byte(0) >= 1 && byte(0) <= kMostComponents &&
           segment.size() == 4 + 2 * std::size_t{byte(0)};
  // A restart, the start or the end, or a marker that libjpeg does not know.
  return false;
}

/// GDCM takes the size of a frame over the image's rows and columns, which the standard says that it is, and makes room
/// for it.
void RequireFrameOfImageSize(std::uint32_t samples, std::uint32_t lines, std::uint32_t rows, std::uint32_t columns)
{
  if (lines != rows || samples != columns)
    throw std::runtime_error("its JPEG frame is " + std::to_string(samples) + " × " + std::to_string(lines) +
                             " pixels, where the image is " + std::to_string(columns) + " × " + std::to_string(rows));
}

/// GDCM runs libjpeg's header reader so that a damaged header aborts the process. The first fragment of a frame starts
/// with the frame's start, and its marker segments follow one another up to its first scan.
void RequireSoundJpegHeader(std::string_view fragment, std::uint32_t rows, std::uint32_t columns)
{
  constexpr unsigned char kMarker = 0xFF, kStart = 0xD8, kScan = 0xDA;
  constexpr std::size_t kLengthBytes = 2;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(fragment[at]); };
  const auto require = [](bool sound) {
    if (!sound)
      throw std::runtime_error("its JPEG frame header is damaged");
  };
  require(fragment.size() >= 2 && byte(0) == kMarker && byte(1) == kStart);
  bool hasFrame = false;
  for (std::size_t at = 2;;)
  {
    require(at < fragment.size() && byte(at) == kMarker);
    while (at < fragment.size() && byte(at) == kMarker)
      ++at;
    require(fragment.size() - at > kLengthBytes);
    const unsigned char marker = byte(at++);
    const std::size_t length = std::size_t{byte(at)} << 8 | byte(at + 1);
    const std::size_t segment = at + kLengthBytes;
    require(length >= kLengthBytes && fragment.size() - at >= length &&
            IsSoundJpegSegment(marker, fragment.substr(segment, length - kLengthBytes)));
    at += length;
    if (marker == kScan)
    {
      require(hasFrame);
      return;
    }
    if (IsJpegFrame(marker))
    {
      RequireFrameOfImageSize(byte(segment + 3) << 8 | byte(segment + 4), byte(segment + 1) << 8 | byte(segment + 2),
                              rows, columns);
      hasFrame = true;
    }
  }
}

std::uint32_t BigEndian(std::string_view bytes)
{
  std::uint32_t number = 0;
  for (const char byte : bytes)
    number = number << 8 | static_cast<unsigned char>(byte);
  return number;
}

/// GDCM writes a JPEG 2000 frame's components, each in as many bytes as its precision takes, into room for the image's
/// samples of its bits allocated: it writes past it where they take more, and OpenJPEG crashes where they take less.
/// The components follow the codestream's size.
void RequireJpeg2000SamplesThatFit(std::string_view fragment, std::uint32_t samples, std::uint32_t bitsAllocated)
{
  constexpr std::size_t kComponentsAt = 40, kComponentBytes = 3;
  constexpr unsigned kPrecisionBits = 0x7F;
  const auto require = [](bool fits) {
    if (!fits)
      throw std::runtime_error("its JPEG 2000 frame's samples do not fit those of the image");
  };
  require(fragment.size() >= kComponentsAt + 2);
  const std::uint32_t components = BigEndian(fragment.substr(kComponentsAt, 2));
  require(components > 0 && components <= samples &&
          fragment.size() >= kComponentsAt + 2 + kComponentBytes * components);
  constexpr unsigned kBitsPerByte = 8;
  for (std::uint32_t component = 0; component < components; ++component)
  {
    const unsigned precision =
      (static_cast<unsigned char>(fragment[kComponentsAt + 2 + kComponentBytes * component]) & kPrecisionBits) + 1;
    require(std::bit_ceil((precision + kBitsPerByte - 1) / kBitsPerByte) * kBitsPerByte == bitsAllocated);
  }
}

/// The size of a JPEG-LS frame, in its frame segment after the start and any other segments, and its end, and the size
/// of a JPEG 2000 one, in the segment that follows the start of its codestream, with its samples. A fragment in another
/// wrapping is left to GDCM.
void RequireJpegLsOr2000FrameOfImageSize(std::string_view fragment, bool jpeg2000, std::uint32_t rows,
                                         std::uint32_t columns, std::uint32_t samples, std::uint32_t bitsAllocated)
{
  constexpr std::string_view kCodestreamStart = "\xFF\x4F\xFF\x51", kJpegLsStart = "\xFF\xD8";
  constexpr unsigned char kMarker = 0xFF, kJpegLsFrame = 0xF7;
  constexpr std::size_t kCodestreamHeader = 24, kFrameHeader = 9;
  if (jpeg2000)
  {
    if (fragment.size() >= kCodestreamHeader && fragment.starts_with(kCodestreamStart))
    {
      RequireFrameOfImageSize(BigEndian(fragment.substr(8, 4)) - BigEndian(fragment.substr(16, 4)),
                              BigEndian(fragment.substr(12, 4)) - BigEndian(fragment.substr(20, 4)), rows, columns);
      RequireJpeg2000SamplesThatFit(fragment, samples, bitsAllocated);
    }
    return;
  }
  if (!fragment.starts_with(kJpegLsStart))
    return;
  // GDCM asserts that a frame ends with the marker that ends its coded data, but for the zero byte that may pad it to
  // an even length.
  constexpr std::string_view kJpegLsEnd = "\xFF\xD9";
  if (!(fragment.ends_with('\0') ? fragment.substr(0, fragment.size() - 1) : fragment).ends_with(kJpegLsEnd))
    throw std::runtime_error("its JPEG-LS frame does not end with the marker that ends one");
  for (std::size_t at = kJpegLsStart.size();
       at + kFrameHeader <= fragment.size() && static_cast<unsigned char>(fragment[at]) == kMarker;
       at += 2 + BigEndian(fragment.substr(at + 2, 2)))
    if (static_cast<unsigned char>(fragment[at + 1]) == kJpegLsFrame)
      return RequireFrameOfImageSize(BigEndian(fragment.substr(at + 7, 2)), BigEndian(fragment.substr(at + 5, 2)), rows,
                                     columns);
}

bool IsJpegSyntax(std::string_view syntax)
{
  if (!syntax.starts_with(kJpegSyntaxRoot))
    return false;
  const unsigned process = ParseNumber<unsigned>(syntax.substr(kJpegSyntaxRoot.size())).value_or(0);
  return process >= kFirstJpegSyntax && process <= kLastJpegSyntax;
}

bool IsOneOf(std::string_view list, std::string_view representation)
{
  return representation.find(' ') == representation.npos && list.find(representation) != list.npos;
}

/// A representation fits where GDCM's dictionary gives it, or one of the element's alternatives, or says that the
/// writer did not know it (UN).
void RequireFittingRepresentation(Tag tag, const std::string& representation)
{
  if (std::ranges::count(kElementsReadAsTheirType, tag) == 0 ||
      !(IsOneOf(kWithShortLength, representation) || IsOneOf(kWithLongLength, representation)))
    return;
  const gdcm::Tag element(static_cast<std::uint16_t>(tag >> 16), static_cast<std::uint16_t>(tag));
  const gdcm::VR expected = gdcm::Global::GetInstance().GetDicts().GetPublicDict().GetDictEntry(element).GetVR();
  if (expected.Compatible(gdcm::VR::GetVRTypeFromFile(representation.c_str())))
    return;
  std::ostringstream message;
  message << "its element (" << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << (tag >> 16) << ','
          << std::setw(4) << (tag & 0xFFFF) << ") is stated as " << representation << ", where it is " << expected;
  throw std::runtime_error(message.str());
}

/// Of a dose grid's frames, as their offsets (3004,000C) place them.
struct DoseGrid
{
  std::string unreadable = {};
  std::optional<double> step = {};
};

/// Half the unit of a decimal text's last digit, to which its writer rounded it. A whole number is taken as it stands.
double Rounding(std::string_view number)
{
  const std::size_t exponent = number.find_first_of("eE");
  const std::size_t point = number.substr(0, exponent).find('.');
  if (point == number.npos)
    return 0;
  const double digits = static_cast<double>(std::min(exponent, number.size()) - point - 1);
  const double power = exponent == number.npos ? 0 : ParseNumber<double>(number.substr(exponent + 1)).value_or(0);
  return std::pow(10.0, power - digits) / 2;
}

/// GDCM takes a dose grid's planes apart by the first two of its frames' offsets alone, and reads its count of frames
/// beside them, aborting the process where either is missing. The offsets, along the normal of the rows and columns,
/// are the planes' distances from the first or their patient's z; either way the planes lie where they say only where
/// they fall on one step, but for the rounding of their texts.
DoseGrid ReadDoseGrid(const std::string& text, bool statesFrames, unsigned frames)
{
  constexpr std::string_view kField = " of its frames (3004,000C)";
  if (text.empty())
    return {};
  if (!statesFrames)
    return {.unreadable = VESK_TEXT("its dose grid states the offsets" << kField << " but not their number")};
  if (text.find('\\') == std::string::npos)
    return {.unreadable = VESK_TEXT("its dose grid states one offset" << kField << ", where it needs two")};

  std::vector<double> offsets, rounding;
  for (const auto part : std::views::split(std::string_view(text.c_str()), '\\'))
  {
    const std::string_view number = Trim(std::string_view(part.begin(), part.end()));
    const std::optional<double> offset = ParseNumber<double>(number);
    if (!offset || !std::isfinite(*offset))
      return {.unreadable = VESK_TEXT("its dose grid states an offset" << kField << " that is no finite number: \""
                                                                       << number << '"')};
    offsets.push_back(*offset);
    rounding.push_back(Rounding(number));
  }
  if (offsets.size() != frames)
    return {.unreadable = VESK_TEXT("its dose grid states " << offsets.size() << " offsets" << kField << " for "
                                                            << frames << " frames")};
  // Between the first plane and the last, each lies as far from its place as the rounding of the three texts allows,
  // and a hundredth of a step more. Planning systems that keep the offsets in single precision write them a few
  // millionths of their size off, more where they add up the steps, and those that give each a count of significant
  // digits drop the zeros that end it, so that a whole number among decimals is rounded more than it shows. A plane
  // missing or out of place lies a good part of a step off.
  constexpr double kStepsOff = 0.01;
  const std::size_t last = offsets.size() - 1;
  const double step = (offsets[last] - offsets[0]) / static_cast<double>(last);
  const auto isOnStep = [&](std::size_t frame) {
    const double along = static_cast<double>(frame) / static_cast<double>(last);
    const double allowed =
      rounding[frame] + (1 - along) * rounding[0] + along * rounding[last] + kStepsOff * std::abs(step);
    return std::abs(offsets[frame] - offsets[0] - step * static_cast<double>(frame)) <= allowed;
  };
  if (step == 0 || !std::ranges::all_of(std::views::iota(std::size_t{0}, offsets.size()), isOnStep))
    return {.unreadable = VESK_TEXT("the planes of its dose grid are not evenly spaced by the offsets" << kField)};
  return {.step = step};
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
    // GDCM reads on after the pixels, and makes room for whatever length it finds there. A writer may pad the file to
    // an even length with one zero byte, which holds no element.
    while (m_Depth > 0 || m_Left > 1)
      ReadElement();
    Require(m_Left == 0 || Read(1).front() == '\0');
    // A retired element of the standard's forerunners, whose only values GDCM takes without aborting.
    if (m_Values.contains(kRecognitionCode))
      Require(std::ranges::any_of(kRecognitionCodes,
                                  [&](std::string_view name) { return Text(kRecognitionCode).starts_with(name); }));
    // The first item of encapsulated pixels is the table of the frames' offsets.
    if (Text(kTransferSyntax) == kRleSyntax && m_PixelItems > 0)
      Require(m_PixelItems - 1 == ParseNumber<unsigned>(Text(kNumberOfFrames)).value_or(1));
    // GDCM aborts on more JPEG frames than the image has.
    if (const unsigned frames = ParseNumber<unsigned>(Text(kNumberOfFrames)).value_or(1); m_JpegFrames > frames)
      throw std::runtime_error(
        VESK_TEXT("its pixels hold " << m_JpegFrames << " JPEG frames, where it has " << frames));
    // GDCM goes by the data set's class, or the stored one where the data set's is empty.
    const bool namesClass = m_Values.contains(kClassUid) && !Text(kClassUid).empty();
    const DoseGrid grid = Text(namesClass ? kClassUid : kStoredClassUid) == kRtDoseClass
                            ? ReadDoseGrid(m_Values[kGridFrameOffsets], m_StatesFrames,
                                           ParseNumber<unsigned>(Text(kNumberOfFrames)).value_or(1))
                            : DoseGrid{};

    DicomHeader header = Identity();
    header.unreadable = grid.unreadable;
    // GDCM clears what it takes for overlays from the bits above those stored, and aborts the process in samples of 32
    // bits.
    constexpr std::uint32_t kWideSample = 32;
    if (m_Values.contains(kBitsStored) && ToNumber(m_Values[kBitsAllocated]) == kWideSample &&
        ToNumber(m_Values[kBitsStored]) != kWideSample)
      header.unreadable =
        VESK_TEXT("its samples of 32 bits state " << ToNumber(m_Values[kBitsStored])
                                                  << " bits stored (0028,0101), where GDCM reads only 32");
    if (header.unreadable.empty() && m_WalkedSharedGroups && !m_StatesOrientation)
      header.unreadable = "its functional groups state no orientation of its planes (0020,0037), for all its frames or "
                          "for its first";
    header.frameStepMM = grid.step;
    return header;
  }

  /// What the elements read so far say, where they came in the order of their tags, as the standard lays them out:
  /// after a damaged length, the walk may take any bytes for elements. A value counts once the element after it has
  /// been read whole, since a length that is a few bytes short or long gives a value that looks like another, and the
  /// walk then meets the damage at once.
  DicomHeader HeaderSoFar() { return m_InOrder ? m_Confirmed : DicomHeader{}; }

private:
  DicomHeader Identity()
  {
    return {.classUid = Text(m_Values.contains(kClassUid) ? kClassUid : kStoredClassUid),
            .seriesUid = Text(kSeriesUid),
            .isLocalizer = Text(kImageType).find("LOCALIZER") != std::string::npos,
            .hasPixels = m_HasPixels};
  }

  /// Steps into sequences and their items, and over everything else. GDCM reads the elements of an icon as it reads the
  /// image's, whatever the lengths of its sequence and item.
  void ReadElement()
  {
    if (m_Depth == 0)
      m_Confirmed = std::exchange(m_ReadBefore, Identity());
    const std::uint32_t group = ToNumber(Read(2));
    const Tag tag = group << 16 | ToNumber(Read(2));
    m_StatedSequence = false;
    const std::uint32_t length = group == kDelimiterGroup ? ToNumber(Read(4)) : ReadLength(tag);
    m_StatesFrames = m_StatesFrames || (m_Depth == 0 && tag == kNumberOfFrames);
    if (m_Depth == 0)
      m_InOrder = m_InOrder && std::exchange(m_LastTag, tag) < tag;
    m_StatesOrientation = m_StatesOrientation || (tag == kOrientation && IsInFirstPlaneOrientation());
    if (m_Depth == 0 && tag == kPixelData)
    {
      Require(!m_Values.contains(kSamplesPerPixel) ||
              std::ranges::count(kKnownSamplesPerPixel, ToNumber(m_Values[kSamplesPerPixel])) > 0);
      Require(length >= PixelBytes() || length == kUndefinedLength);
      // The standard lets JPEG's samples be 8 or 16 bits wide, and GDCM aborts on any other width.
      const std::uint32_t bitsAllocated = ToNumber(m_Values[kBitsAllocated]);
      Require(!IsJpegSyntax(Text(kTransferSyntax)) || bitsAllocated == 8 || bitsAllocated == 16);
      m_HasPixels = true;
      m_InPixels = length == kUndefinedLength;
    }

    if (IsCheckedFragment(tag, length))
      RequireSoundFragment(Read(length));
    else if (tag == kEndOfItem || tag == kEndOfSequence)
    {
      // GDCM makes room for the length of a delimiter, which holds nothing.
      Require(m_Depth > 0 && m_Ends.back() == kNoEnd && length == 0);
      Close();
      m_InPixels = m_InPixels && m_Depth > 0;
    }
    else if (length == kUndefinedLength)
      Open(tag, kNoEnd);
    else if (m_StatedSequence || (tag == kItem && m_Depth > 0 && !m_InPixels))
    {
      Require(length <= m_Left);
      Open(tag, m_Left - length);
    }
    else if (m_Depth == 0 && (length <= kLongestKeptValue || tag == kGridFrameOffsets))
      m_Values[tag] = Read(length);
    else
      Skip(length);

    // A sequence or an item of defined length ends with its last element, which must not run past it.
    while (m_Depth > 0 && m_Ends.back() != kNoEnd && m_Left <= m_Ends.back())
    {
      Require(m_Left == m_Ends.back());
      Close();
    }
  }

  /// A sequence or an item, which ends `end` bytes before the file's end, or with a delimiter where there is none.
  void Open(Tag tag, std::uintmax_t end)
  {
    Require(++m_Depth <= kDeepestNesting);
    m_PerFrameItems += tag == kItem && m_Opened == std::vector{kPerFrameGroups};
    m_WalkedSharedGroups = m_WalkedSharedGroups || (m_Depth == 1 && tag == kSharedGroups);
    m_Ends.push_back(end);
    m_Opened.push_back(tag);
  }

  void Close()
  {
    m_Ends.pop_back();
    m_Opened.pop_back();
    --m_Depth;
  }

  /// GDCM takes the orientation of a multi-frame image's planes from its functional groups for all frames, or else
  /// from those of its first frame, and aborts the process where neither states it.
  bool IsInFirstPlaneOrientation() const
  {
    return m_Opened.size() == 4 && m_Opened[1] == kItem && m_Opened[2] == kPlaneOrientations && m_Opened[3] == kItem &&
           (m_Opened[0] == kSharedGroups || (m_Opened[0] == kPerFrameGroups && m_PerFrameItems == 1));
  }

  std::uint32_t ReadLength(Tag tag)
  {
    const std::string bytes = Read(4);
    const std::string representation = bytes.substr(0, 2);
    if (m_Explicit)
      RequireFittingRepresentation(tag, representation);
    m_StatedSequence = m_Explicit && representation == "SQ";
    if (m_Explicit && IsOneOf(kWithShortLength, representation))
      return ToNumber(bytes.substr(2));
    if (m_Explicit && IsOneOf(kWithLongLength, representation))
      return ToNumber(Read(4));

    // Inside a sequence that its last writer did not know, even an explicit file names no representations.
    Require(!m_Explicit || m_Depth > 0);
    return ToNumber(bytes);
  }

  /// The first item of encapsulated pixels is the table of the frames' offsets. In RLE, each item after it is a frame;
  /// in JPEG, JPEG-LS and JPEG 2000, each starts a frame or goes on with the one before, and the first starts the
  /// first. The items of a sequence after the pixels are none of these.
  bool IsCheckedFragment(Tag tag, std::uint32_t length)
  {
    if (!m_InPixels || m_Depth != 1 || tag != kItem || length == kUndefinedLength)
      return false;
    const unsigned item = m_PixelItems++;
    return item > 0 && (Text(kTransferSyntax) == kRleSyntax || IsJpegSyntax(Text(kTransferSyntax)) ||
                        std::ranges::count(kJpegLsSyntaxes, Text(kTransferSyntax)) ||
                        std::ranges::count(kJpeg2000Syntaxes, Text(kTransferSyntax)));
  }

  /// GDCM decodes each frame as it decodes the first. A fragment that does not start a frame goes on with the frame
  /// before it; JPEG's coded data never hold the marker that starts one.
  void RequireSoundFragment(std::string_view fragment)
  {
    constexpr std::string_view kJpegStart = "\xFF\xD8";
    if (Text(kTransferSyntax) == kRleSyntax)
      RequireSoundRleFrame(fragment, SegmentsOfRleFrame(),
                           std::uint64_t{ToNumber(m_Values[kRows])} * ToNumber(m_Values[kColumns]));
    else if (IsJpegSyntax(Text(kTransferSyntax)))
    {
      // After the table of offsets, the first fragment.
      const bool isFirst = m_PixelItems == 2;
      if (isFirst || fragment.starts_with(kJpegStart))
      {
        RequireSoundJpegHeader(fragment, ToNumber(m_Values[kRows]), ToNumber(m_Values[kColumns]));
        ++m_JpegFrames;
      }
    }
    else
      RequireJpegLsOr2000FrameOfImageSize(fragment, std::ranges::count(kJpeg2000Syntaxes, Text(kTransferSyntax)) > 0,
                                          ToNumber(m_Values[kRows]), ToNumber(m_Values[kColumns]),
                                          std::max(ToNumber(m_Values[kSamplesPerPixel]), 1u),
                                          ToNumber(m_Values[kBitsAllocated]));
  }

  std::uint32_t SegmentsOfRleFrame()
  {
    constexpr std::uint32_t kBitsPerByte = 8;
    return std::max(ToNumber(m_Values[kSamplesPerPixel]), 1u) *
           ((ToNumber(m_Values[kBitsAllocated]) + kBitsPerByte - 1) / kBitsPerByte);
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
    Require(count <= m_Left);
    std::string bytes(count, '\0');
    Require(static_cast<bool>(m_File.read(bytes.data(), count)));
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
  /// Of each sequence and item that the walk is in, the bytes left after it, or none where a delimiter ends it.
  std::vector<std::uintmax_t> m_Ends;
  std::vector<Tag> m_Opened; ///< each sequence and item that the walk is in
  unsigned m_PerFrameItems = 0;
  bool m_WalkedSharedGroups = false;
  bool m_StatesOrientation = false; ///< of the planes, as GDCM looks for it
  bool m_StatedSequence = false;    ///< of the element being read
  bool m_HasPixels = false;
  bool m_StatesFrames = false;         ///< whether the data set holds a count of frames, even an empty one
  bool m_InOrder = true;               ///< of the elements of the data set so far
  Tag m_LastTag = 0;                   ///< of the data set
  DicomHeader m_ReadBefore;            ///< as the elements before the one being read say, outside sequences
  DicomHeader m_Confirmed;             ///< as those before the last one read whole say
  bool m_InPixels = false;             ///< within encapsulated pixels
  unsigned m_PixelItems = 0;           ///< of encapsulated pixels, so far
  unsigned m_JpegFrames = 0;           ///< that start in them, so far
  std::map<Tag, std::string> m_Values; ///< the short ones outside sequences
};

} // namespace

std::optional<DicomHeader> ReadDicomHeader(const std::filesystem::path& path)
{
  ElementWalker file(path);
  const bool hasSignature = file.SkipPreamble();
  const bool startsAsOne = file.IsAtGroup(kMetaGroup) || file.IsAtGroup(kIdentificationGroup);
  if (!hasSignature && !startsAsOne)
    return std::nullopt;
  try
  {
    // After its signature, GDCM reads a file whose first element is none of these in another way, and makes room for
    // whatever lengths it finds there.
    Require(startsAsOne);
    return file.Walk();
  }
  catch (const std::runtime_error& error)
  {
    throw DamagedDicomFile(error.what(), file.HeaderSoFar());
  }
}

} // namespace vesk
