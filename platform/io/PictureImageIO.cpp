#include "platform/io/PictureImageIO.h"

#include "platform/common/Log.h"
#include "platform/common/Numbers.h"
#include "platform/io/AvailableMemory.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <vector>

// jpeglib.h comes first: it says which of the messages in jerror.h the library was built with.
#include <jpeglib.h>
// Its messages, numbered as the library was built.
#include <jerror.h>
// The decoder of coded blocks, whose blocks are checked as they are decoded.
#include <jpegint.h>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool StartsWith(const char* fileName, std::string_view signature)
{
  std::string start(signature.size(), '\0');
  std::ifstream(fileName, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
  return start == signature;
}

/// The number of bytes that zlib data unpack to; empty when they are damaged or cut short.
std::optional<std::uint64_t> UnpackedBytes(std::string_view packed)
{
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    throw std::bad_alloc();
  const std::unique_ptr<z_stream, int (*)(z_stream*)> cleanUp(&stream, inflateEnd);
  std::vector<Bytef> output(1 << 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::uint64_t length = 0;
  int status = Z_OK;
  while (status == Z_OK)
  {
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    status = inflate(&stream, Z_NO_FLUSH);
    length += output.size() - stream.avail_out;
  }
  return status == Z_STREAM_END ? std::optional(length) : std::nullopt;
}

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegStart = "\xFF\xD8";

std::uint32_t BigEndian32(std::string_view bytes)
{
  std::uint32_t word = 0;
  for (const char byte : bytes.substr(0, 4))
    word = word << 8 | static_cast<unsigned char>(byte);
  return word;
}

/// The bytes that the rows of a PNG image take once unpacked, with the filter byte in front of each row; in 7 passes
/// when it is interlaced. Empty when the header holds no combination of bit depth and colour that PNG knows.
std::optional<std::vector<std::uint64_t>> PngRowBytes(std::string_view header)
{
  struct Pass
  {
    unsigned x0, y0, dx, dy;
  };
  constexpr Pass kWhole[] = {{0, 0, 1, 1}};
  constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  constexpr std::uint32_t kLargestExtent = 0x7FFF'FFFF;

  const std::uint32_t width = BigEndian32(header.substr(0, 4)), height = BigEndian32(header.substr(4, 4));
  const unsigned depth = static_cast<unsigned char>(header[8]), colour = static_cast<unsigned char>(header[9]);
  const unsigned compression = header[10], filter = header[11], interlace = header[12];
  const std::map<unsigned, std::pair<unsigned, std::string_view>> kChannelsAndDepths = {
    {0, {1, "\x01\x02\x04\x08\x10"}},
    {2, {3, "\x08\x10"}},
    {3, {1, "\x01\x02\x04\x08"}},
    {4, {2, "\x08\x10"}},
    {6, {4, "\x08\x10"}}};
  const auto format = kChannelsAndDepths.find(colour);
  if (width == 0 || height == 0 || width > kLargestExtent || height > kLargestExtent || compression != 0 ||
      filter != 0 || interlace > 1 || format == kChannelsAndDepths.end() ||
      format->second.second.find(static_cast<char>(depth)) == std::string_view::npos)
    return std::nullopt;

  std::vector<std::uint64_t> rows;
  for (const Pass& pass : interlace ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole))
  {
    const std::uint64_t columns = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const std::uint64_t passRows = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    if (columns > 0)
      rows.insert(rows.end(), passRows, 1 + (columns * format->second.first * depth + 7) / 8);
  }
  return rows;
}

/// libpng ends the process on any fault that it finds, as ITK lets it: a chunk that fails its checksum or is cut
/// short, a header that describes no image, critical chunks that it does not know or that are missing, image data
/// that does not unpack, or unpacks to too little or to a row filter that does not exist.
void RequireIntactPng(const fs::path& path)
{
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  constexpr std::uint32_t kLongestChunk = 0x7FFF'FFFF;
  constexpr unsigned char kLastFilter = 4;
  const auto refuse = [](const char* reason) {
    throw std::runtime_error(VESK_TEXT("it is no intact PNG file: " << reason));
  };

  const std::string bytes = ReadAll(path);
  if (!std::string_view(bytes).starts_with(kSignature))
    refuse("its signature is wrong");

  std::optional<std::vector<std::uint64_t>> rows;
  std::string packed;
  bool hasPalette = false, hasEnd = false;
  for (std::size_t at = kSignature.size(); !hasEnd;)
  {
    if (bytes.size() - at < 12)
      refuse("it is cut short");
    const std::uint32_t length = BigEndian32(std::string_view(bytes).substr(at, 4));
    if (length > kLongestChunk || bytes.size() - at - 12 < length)
      refuse("a chunk is cut short");
    const std::string_view type = std::string_view(bytes).substr(at + 4, 4);
    const std::string_view data = std::string_view(bytes).substr(at + 8, length);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4 + length);
    if (crc != BigEndian32(std::string_view(bytes).substr(at + 8 + length, 4)))
      refuse("a chunk fails its checksum");
    at += 12 + length;

    if ((at == kSignature.size() + 12 + length) != (type == "IHDR"))
      refuse("its header chunk is missing or repeated");
    if (type == "IHDR" && (length != 13 || !(rows = PngRowBytes(data))))
      refuse("its header describes no image");
    else if (type == "PLTE")
      hasPalette = true;
    else if (type == "IDAT")
      packed += data;
    else if (type == "IEND")
      hasEnd = true;
    else if (std::isupper(static_cast<unsigned char>(type[0])) && type != "IHDR")
      refuse("it holds a critical chunk of an unknown type");
  }
  if (static_cast<unsigned char>(bytes[kSignature.size() + 8 + 9]) == 3 && !hasPalette)
    refuse("its palette is missing");

  std::uint64_t total = 0;
  for (const std::uint64_t row : *rows)
    total += row;
  if (UnpackedBytes(packed).value_or(0) < total)
    refuse("its image data are damaged or cut short");

  std::vector<Bytef> unpacked(total);
  uLongf length = total;
  if (uncompress(unpacked.data(), &length, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK &&
      length < total)
    refuse("its image data are damaged or cut short");
  std::uint64_t row = 0;
  for (const std::uint64_t rowBytes : *rows)
  {
    if (unpacked[row] > kLastFilter)
      refuse("a row names a filter that does not exist");
    row += rowBytes;
  }
}

std::uint16_t BigEndian16(std::string_view bytes)
{
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
}

/// libjpeg follows the lengths in a damaged file wherever they point, and decodes one that is cut short as if the rest
/// were grey. So the markers must lead from the file's start through a frame and its scans to the file's end.
void RequireIntactJpeg(std::string_view bytes)
{
  constexpr unsigned char kMarker = 0xFF, kStart = 0xD8, kEnd = 0xD9, kScan = 0xDA, kTemporary = 0x01;
  constexpr unsigned char kFirstRestart = 0xD0, kLastRestart = 0xD7, kFirstFrame = 0xC0, kLastFrame = 0xCF;
  constexpr unsigned char kHuffmanTables = 0xC4, kExtension = 0xC8, kArithmeticCoding = 0xCC;
  constexpr unsigned kMostComponents = 4;
  const auto refuse = [](const char* reason) {
    throw std::runtime_error(VESK_TEXT("it is no intact JPEG file: " << reason));
  };

  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  if (bytes.size() < 2 || byte(0) != kMarker || byte(1) != kStart)
    refuse("its start is missing");

  bool hasFrame = false, hasScan = false;
  for (std::size_t at = 2;;)
  {
    if (at >= bytes.size() || byte(at) != kMarker)
      refuse("it is damaged or cut short");
    while (at < bytes.size() && byte(at) == kMarker)
      ++at;
    if (at >= bytes.size())
      refuse("it is cut short");
    const unsigned char marker = byte(at++);
    if (marker == kEnd)
      break;
    if (marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart))
      continue;
    if (marker == 0 || marker == kStart || bytes.size() - at < 2)
      refuse("it is damaged or cut short");
    const std::size_t length = BigEndian16(bytes.substr(at, 2));
    if (length < 2 || bytes.size() - at < length)
      refuse("it is damaged or cut short");
    const std::string_view segment = bytes.substr(at + 2, length - 2);
    at += length;

    if (marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables && marker != kExtension &&
        marker != kArithmeticCoding)
    {
      const unsigned components = segment.size() >= 6 ? static_cast<unsigned char>(segment[5]) : 0;
      if (hasFrame || components == 0 || components > kMostComponents || segment.size() < 6 + 3 * components ||
          BigEndian16(segment.substr(1, 2)) == 0 || BigEndian16(segment.substr(3, 2)) == 0)
        refuse("its frame describes no image");
      hasFrame = true;
    }
    if (marker == kScan)
    {
      if (!hasFrame)
        refuse("a scan comes before the frame");
      hasScan = true;
      // The coded data end at the first marker that is neither a stuffed byte nor a restart.
      while (at + 1 < bytes.size() && !(byte(at) == kMarker && byte(at + 1) != 0 &&
                                        (byte(at + 1) < kFirstRestart || byte(at + 1) > kLastRestart)))
        ++at;
    }
  }
  if (!hasScan)
    refuse("it holds no image");
}

/// libjpeg ends the process through its error manager, and ITK's reader crashed in it on a damaged file; so libjpeg
/// decodes under this one, which jumps back to the decoding call on an error and on a warning that refuses the file.
/// It holds only plain arrays, since a jump passes over destructors.
struct JpegErrorManager
{
  jpeg_error_mgr base; // first: libjpeg hands a pointer to it to the callbacks
  std::jmp_buf jump;
  const JOCTET* start = nullptr;
  const char* refusal = "its pixels cannot be decoded";
  char detail[JMSG_LENGTH_MAX] = {};
  char note[JMSG_LENGTH_MAX] = {};
  boolean (*decodeBlocks)(j_decompress_ptr, JBLOCKROW*) = nullptr; // libjpeg's own, which the check calls
};

/// Where the coded data of a scan run out, the decoder makes up the rest of the picture, and after a code that no table
/// holds, a restart marker out of place or scans that leave coefficients out, the pixels that follow are no longer
/// those that were coded. Bytes left over after the last block of a scan come from a writer that pads with zeros, or
/// else from damage that put the decoder out of step, after which the pixels are as wrong.
bool MakesUpPixels(const jpeg_decompress_struct& info, const JpegErrorManager& errors)
{
  switch (errors.base.msg_code)
  {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
      return true;
    case JWRN_EXTRANEOUS_DATA:
    {
      // They are the bytes just before the place where the decoder reads on.
      const auto count = static_cast<std::size_t>(errors.base.msg_parm.i[0]);
      const JOCTET* end = info.src->next_input_byte;
      return static_cast<std::size_t>(end - errors.start) < count ||
             std::any_of(end - count, end, [](JOCTET byte) { return byte != 0; });
    }
    default:
      return false;
  }
}

extern "C" void JumpOnJpegError(j_common_ptr info)
{
  auto& errors = *reinterpret_cast<JpegErrorManager*>(info->err);
  errors.base.format_message(info, errors.detail);
  std::longjmp(errors.jump, 1);
}

extern "C" void KeepJpegWarning(j_common_ptr info, int level)
{
  constexpr int kWarning = -1;
  auto& errors = *reinterpret_cast<JpegErrorManager*>(info->err);
  if (level != kWarning)
    return;
  if (MakesUpPixels(*reinterpret_cast<j_decompress_ptr>(info), errors))
  {
    errors.refusal = "its coded data are damaged or cut short, and the decoder would make up pixels";
    JumpOnJpegError(info);
  }
  if (errors.note[0] == '\0')
    errors.base.format_message(info, errors.note);
}

/// Where the coded data of an arithmetic-coded scan end, the decoder reads on as if zeros followed, as writers rely on,
/// and a damaged file of a few hundred bytes decodes into a frame of 65000 × 65000 pixels of noise. There the running
/// sum of its blocks' means often leaves what 8-bit pixels can average, though noise that stays within it passes: a
/// block of them averages 0 to 255, so its DC coefficient, 8 times the mean's distance from grey 128, lies within
/// ±1024, and rounded to its quantiser's steps within ±2048.
extern "C" boolean DecodeBlocksOfPossibleMeans(j_decompress_ptr info, JBLOCKROW* blocks)
{
  constexpr int kMostCoefficient = 2048, kDcScale = 8, kMidGrey = 128;
  auto& errors = *reinterpret_cast<JpegErrorManager*>(info->err);
  if (!errors.decodeBlocks(info, blocks))
    return FALSE;
  for (int block = 0; block < info->blocks_in_MCU; ++block)
  {
    const jpeg_component_info& component = *info->cur_comp_info[info->MCU_membership[block]];
    const int coefficient = blocks[block][0][0] * component.quant_table->quantval[0];
    if (std::abs(coefficient) > kMostCoefficient)
    {
      errors.refusal = "its coded data are damaged, and the decoder would make up pixels";
      std::snprintf(errors.detail, sizeof errors.detail, "a block averages grey %d, where pixels hold 0 to 255",
                    coefficient / kDcScale + kMidGrey);
      std::longjmp(errors.jump, 1);
    }
  }
  return TRUE;
}

/// Huffman codes give each block of a frame a code of one bit at least, so a damaged frame that claims more blocks than
/// the file has bits is refused before libjpeg allocates them. Arithmetic codes may pack a plain picture tighter.
bool ClaimsMoreBlocksThanItCodes(const jpeg_decompress_struct& info, std::size_t fileBytes)
{
  constexpr std::uint64_t kBitsPerByte = 8;
  std::uint64_t blocks = 0;
  for (const jpeg_component_info& component : std::span(info.comp_info, static_cast<std::size_t>(info.num_components)))
    blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
  return !info.arith_code && blocks > kBitsPerByte * fileBytes;
}

/// What a decode of the picture takes of memory: its pixels, unless the caller holds them already, and where its scans
/// come one after another, the coefficients of every block, which libjpeg keeps until the last scan. A few hundred
/// bytes of arithmetic codes may claim a grey frame of 65000 × 65000 pixels, which takes 4.2 GB to decode, and 12 GB
/// where it is progressive.
std::uint64_t DecodeBytes(const jpeg_decompress_struct& info, bool holdsPixels)
{
  std::uint64_t bytes = 0;
  if (info.progressive_mode || info.comps_in_scan < info.num_components)
    for (const jpeg_component_info& component :
         std::span(info.comp_info, static_cast<std::size_t>(info.num_components)))
      bytes += std::uint64_t{component.width_in_blocks} * component.height_in_blocks * sizeof(JBLOCK);
  if (!holdsPixels)
    bytes += std::uint64_t{info.output_width} * info.output_height * static_cast<std::uint64_t>(info.output_components);
  return bytes;
}

/// "12088 MB, where 1024 MB are free": both in the largest of bytes, KB and MB of which at least one is free.
template <std::size_t kLength>
void SayNeedAndRoom(std::uint64_t needed, std::uint64_t free, char (&text)[kLength])
{
  constexpr std::uint64_t kKilobyte = 1024, kMegabyte = kKilobyte * kKilobyte;
  const auto [unit, name] = free >= kMegabyte   ? std::pair(kMegabyte, "MB")
                            : free >= kKilobyte ? std::pair(kKilobyte, "KB")
                                                : std::pair(std::uint64_t{1}, "bytes");
  std::snprintf(text, kLength, "%.0f %s, where %.0f %s are free", static_cast<double>(needed) / unit, name,
                static_cast<double>(free) / unit, name);
}

/// What a decode finds of the picture, and what it says of one that it decodes all the same, such as padding before a
/// marker.
struct JpegPicture
{
  JDIMENSION width = 0, height = 0;
  UINT8 densityUnit = 0;
  UINT16 xDensity = 0, yDensity = 0;
  std::string note;
};

/// Reads the header, and where `pixels` are given, decodes every row of the picture into them. False, with the reason
/// in `errors`, when libjpeg cannot read or decode the file or would make up pixels, when `pixels` do not fit the
/// picture, or when its decode takes more than `memoryBytes`; without `pixels`, that counts the pixels of the read that
/// follows.
bool DecodeJpeg(std::string_view bytes, std::span<std::byte> pixels, std::uint64_t memoryBytes,
                JpegErrorManager& errors, JpegPicture& picture)
{
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnJpegError;
  errors.base.emit_message = KeepJpegWarning;
  errors.start = reinterpret_cast<const JOCTET*>(bytes.data());
  if (setjmp(errors.jump))
  {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  // Coefficients of the whole picture beyond what the system has free fail as libjpeg's error, where the system would
  // end the process for them.
  // libjpeg takes 0 for no ceiling.
  info.mem->max_memory_to_use = static_cast<long>(std::clamp<std::uint64_t>(memoryBytes, 1, LONG_MAX));
  jpeg_mem_src(&info, errors.start, static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  const auto refuse = [&](const char* refusal) {
    errors.refusal = refusal;
    jpeg_destroy_decompress(&info);
    return false;
  };
  if (info.num_components != 1)
    return refuse("its voxels are colours or vectors, not grey values");
  if (ClaimsMoreBlocksThanItCodes(info, bytes.size()))
    return refuse("its frame claims more pixels than its data can code");
  jpeg_calc_output_dimensions(&info);
  if (const std::uint64_t needed = DecodeBytes(info, !pixels.empty()); needed > memoryBytes)
  {
    SayNeedAndRoom(needed, memoryBytes, errors.detail);
    return refuse("its picture takes more memory to decode than the system has free");
  }
  picture.width = info.output_width;
  picture.height = info.output_height;
  picture.densityUnit = info.density_unit;
  picture.xDensity = info.X_density;
  picture.yDensity = info.Y_density;
  if (pixels.empty())
  {
    jpeg_destroy_decompress(&info);
    return true;
  }
  const std::size_t rowBytes = std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components);
  if (pixels.size() != rowBytes * info.output_height)
    return refuse("it holds a picture of another size than its header states");
  constexpr int kBitsPerSample = 8;
  jpeg_start_decompress(&info);
  // A progressive decoder chooses its decoder of blocks anew for each scan; its blocks go unchecked.
  if (!info.progressive_mode && info.data_precision == kBitsPerSample)
  {
    errors.decodeBlocks = info.entropy->decode_mcu;
    info.entropy->decode_mcu = DecodeBlocksOfPossibleMeans;
  }
  while (info.output_scanline < info.output_height)
  {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + rowBytes * info.output_scanline);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

/// Throws `std::runtime_error` unless libjpeg reads the header, and decodes the file whole and as it was coded into
/// `pixels` where they are given.
JpegPicture RequireDecodableJpeg(std::string_view bytes, std::span<std::byte> pixels, std::uint64_t memoryBytes)
{
  JpegErrorManager errors;
  JpegPicture picture;
  if (!DecodeJpeg(bytes, pixels, memoryBytes, errors, picture))
    throw std::runtime_error(errors.refusal + (errors.detail[0] ? ": " + std::string(errors.detail) : ""));
  picture.note = errors.note;
  return picture;
}

/// As ITK's JPEG format reads the resolution: in dots per inch or per centimetre, else a millimetre.
double PixelSpacingMM(UINT8 unit, UINT16 density)
{
  constexpr UINT8 kPerInch = 1, kPerCentimetre = 2;
  constexpr double kInchMM = 25.4, kCentimetreMM = 10;
  if (density == 0)
    return 1;
  return unit == kPerInch ? kInchMM / density : unit == kPerCentimetre ? kCentimetreMM / density : 1;
}

} // namespace

bool PngImageIO::CanReadFile(const char* fileName)
{
  return StartsWith(fileName, kPngSignature);
}

void PngImageIO::ReadImageInformation()
{
  RequireIntactPng(m_FileName);
  Superclass::ReadImageInformation();
}

bool JpegImageIO::CanReadFile(const char* fileName)
{
  return StartsWith(fileName, kJpegStart);
}

void JpegImageIO::ReadImageInformation()
{
  // The picture is decoded once, in `Read`: a sound one of a few hundred bytes in arithmetic codes may hold 65000 ×
  // 65000 pixels of one grey, and nothing short of its decode tells a damaged one from it.
  const std::string bytes = ReadAll(m_FileName);
  RequireIntactJpeg(bytes);
  const JpegPicture picture = RequireDecodableJpeg(bytes, {}, AvailableMemoryBytes());

  // ITK's own format would say on standard error what libjpeg said of the file.
  SetNumberOfDimensions(2);
  SetDimensions(0, picture.width);
  SetDimensions(1, picture.height);
  SetNumberOfComponents(1);
  SetComponentType(itk::IOComponentEnum::UCHAR);
  SetPixelType(itk::IOPixelEnum::SCALAR);
  SetSpacing(0, PixelSpacingMM(picture.densityUnit, picture.xDensity));
  SetSpacing(1, PixelSpacingMM(picture.densityUnit, picture.yDensity));
  SetOrigin(0, 0);
  SetOrigin(1, 0);
}

void JpegImageIO::Read(void* buffer)
{
  const std::string bytes = ReadAll(m_FileName);
  RequireIntactJpeg(bytes);
  const JpegPicture picture = RequireDecodableJpeg(
    bytes, {static_cast<std::byte*>(buffer), static_cast<std::size_t>(GetImageSizeInBytes())}, AvailableMemoryBytes());
  if (!picture.note.empty())
    VESK_WARN << fs::path(m_FileName).filename().string() << ": " << picture.note;
}

} // namespace vesk
