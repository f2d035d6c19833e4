#include "platform/io/CheckedImageRead.h"

#include "platform/common/Numbers.h"
#include "platform/io/FileNames.h"

#include <itkMetaDataObject.h>
#include <itkMetaImageIO.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>
#include <itksys/SystemTools.hxx>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

constexpr int kFirstByteOfGzip = 0x1F;
constexpr char kDamagedVoxels[] = "its voxels are damaged or cut short";

/// The number of bytes that the zlib or gzip data from the stream's position on unpack to. Empty when they are cut
/// short or fail their checksum, which ITK's readers stop short of or ignore.
std::optional<std::uintmax_t> UnpackedLength(std::istream& packed)
{
  constexpr int kZlibOrGzip = MAX_WBITS + 32;
  constexpr std::size_t kChunkBytes = 1 << 16;

  z_stream stream{};
  if (inflateInit2(&stream, kZlibOrGzip) != Z_OK)
    throw std::bad_alloc();
  const std::unique_ptr<z_stream, int (*)(z_stream*)> cleanUp(&stream, inflateEnd);

  std::vector<Bytef> input(kChunkBytes), output(kChunkBytes);
  const auto hasInput = [&] {
    if (stream.avail_in == 0)
    {
      stream.next_in = input.data();
      stream.avail_in = packed.read(reinterpret_cast<char*>(input.data()), kChunkBytes).gcount();
    }
    return stream.avail_in > 0;
  };

  std::uintmax_t length = 0;
  int status = Z_OK;
  while (status == Z_OK && hasInput())
  {
    stream.next_out = output.data();
    stream.avail_out = kChunkBytes;
    status = inflate(&stream, Z_NO_FLUSH);
    length += kChunkBytes - stream.avail_out;

    // A gzip file may be several of them, joined.
    if (status == Z_STREAM_END && hasInput() && *stream.next_in == kFirstByteOfGzip)
      status = inflateReset(&stream);
  }
  return status == Z_STREAM_END ? std::optional(length) : std::nullopt;
}

/// The least that uncompressed voxels take, be they binary or text.
bool HasByteForEachVoxel(std::istream& stream, const itk::ImageIOBase& file)
{
  stream.clear();
  return std::streamoff(stream.seekg(0, std::ios::end).tellg()) >= file.GetImageSizeInPixels();
}

/// ITK ends the process when it meets an orientation that is not finite, and never returns from one that overflows.
bool HasUsableOrientation(const itk::NiftiImageIO& file)
{
  struct
  {
    char beforeAxes[40];
    std::uint16_t axes;
    char beforeForm[212];
    std::int16_t sformCode;
    float quaternionAndOffset[6]; // the library mends these itself
    std::array<std::uint32_t, 12> sform;
    char intent[16];
    char magic[4];
  } header{};
  static_assert(sizeof header == 348);
  if (const std::unique_ptr<gzFile_s, int (*)(gzFile)> stream(gzopen(file.GetFileName(), "rb"), gzclose); stream)
    gzread(stream.get(), &header, sizeof header);

  constexpr unsigned kMostAxes = 7;
  constexpr float kLargestEntry = 1e9f;
  const auto isModerate = [isSwapped = header.axes > kMostAxes](std::uint32_t word) {
    return std::abs(std::bit_cast<float>(isSwapped ? __builtin_bswap32(word) : word)) <= kLargestEntry;
  };
  const std::string_view magic(header.magic, sizeof header.magic);
  const bool hasSform = (magic.starts_with("n+") || magic.starts_with("ni")) && header.sformCode != 0;
  return !hasSform || std::ranges::all_of(header.sform, isModerate);
}

/// MetaIO reads so many numbers into arrays of a fixed size.
bool HasFewAxes(const itk::MetaImageIO& file)
{
  constexpr int kMostAxes = 10;

  std::ifstream stream(file.GetFileName(), std::ios::binary);
  for (std::string line; std::getline(stream, line) && !Trim(line).starts_with("ElementDataFile");)
    if (Trim(line).starts_with("NDims"))
      if (const int axes = ParseNumber<int>(line.substr(line.find_first_of("=:") + 1)).value_or(0);
          axes < 1 || axes > kMostAxes)
        return false;
  return true;
}

fs::path NiftiVoxelFile(const fs::path& opened)
{
  fs::path path = HasExtension(opened.string(), ".gz") ? fs::path(opened).replace_extension() : opened;
  if (!HasExtension(path.string(), ".hdr"))
    return opened;
  const bool upperCase = path.extension() == ".HDR";
  path.replace_extension(upperCase ? ".IMG" : ".img");
  return fs::exists(path) ? path : path += upperCase ? ".GZ" : ".gz";
}

bool IsIntact(const itk::NiftiImageIO& file)
{
  const auto field = [&](const char* name) {
    std::string text;
    itk::ExposeMetaData(file.GetMetaDataDictionary(), name, text);
    return static_cast<std::uintmax_t>(std::max(ParseNumber<double>(text).value_or(0), 0.0));
  };
  const fs::path path = NiftiVoxelFile(file.GetFileName());
  std::ifstream stream(path, std::ios::binary);
  const bool packed = HasExtension(path.string(), ".gz") && stream.peek() == kFirstByteOfGzip;
  return (packed ? UnpackedLength(stream) : fs::file_size(path)) >=
         field("vox_offset") + file.GetImageSizeInPixels() * field("bitpix") / 8;
}

bool IsIntact(const itk::MetaImageIO& file)
{
  const fs::path path = file.GetFileName();
  std::ifstream stream(path, std::ios::binary);
  MetaImage header;
  if (!header.ReadStream(0, &stream, /*readElements=*/false))
    return true;

  if (itksys::SystemTools::UpperCase(header.ElementDataFileName()) != "LOCAL")
    stream = std::ifstream(path.parent_path() / header.ElementDataFileName(), std::ios::binary);
  if (header.HeaderSize() > 0)
    stream.seekg(header.HeaderSize());
  const bool spreadOverFiles = !stream.is_open();
  if (spreadOverFiles)
    return true;
  return header.CompressedData() ? UnpackedLength(stream) >= file.GetImageSizeInBytes()
                                 : HasByteForEachVoxel(stream, file);
}

bool IsIntact(const itk::NrrdImageIO& file)
{
  const fs::path path = file.GetFileName();
  std::ifstream stream(path, std::ios::binary);
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(stream, line) && !Trim(line).empty();)
    if (const auto colon = line.find(": "); colon != line.npos)
      fields[line.substr(0, colon)] = Trim(std::string_view(line).substr(colon + 1));

  // ITK keeps only the low 32 bits of an extent, while the library below it makes room for all.
  InputText extents(fields["sizes"]);
  for (std::string extent; extents >> extent;)
    if (!ParseNumber<unsigned>(extent))
      return false;

  for (const char* spelling : {"data file", "datafile"})
    if (fields.contains(spelling))
      stream = std::ifstream(path.parent_path() / fields[spelling], std::ios::binary);
  if (fields["encoding"].starts_with("gz"))
    return stream.peek() != kFirstByteOfGzip || UnpackedLength(stream) >= file.GetImageSizeInPixels();
  const bool spreadOverFiles = !stream.is_open();
  return spreadOverFiles || HasByteForEachVoxel(stream, file);
}

template <class TFormat>
bool IsDamagedAs(const itk::ImageIOBase& file)
{
  const auto* format = dynamic_cast<const TFormat*>(&file);
  return format && !IsIntact(*format);
}

/// A reader that stops early leaves a mark in the last voxel as it was. Should the file hold the mark by chance, a
/// second read with another mark gives the same voxel again.
bool ReadsLastVoxel(itk::ImageIOBase& file, std::span<std::byte> voxels)
{
  constexpr std::byte kMark{0xA5};
  const std::span<std::byte> last = voxels.last(file.GetComponentSize());
  const auto readOver = [&](std::byte mark) {
    std::ranges::fill(last, mark);
    file.Read(voxels.data());
    return std::vector(last.begin(), last.end());
  };

  const std::vector<std::byte> read = readOver(kMark);
  return std::ranges::count(read, kMark) == 0 || readOver(~kMark) == read;
}

} // namespace

void ReadCheckedHeader(itk::ImageIOBase& file)
{
  const auto* nifti = dynamic_cast<const itk::NiftiImageIO*>(&file);
  const auto* meta = dynamic_cast<const itk::MetaImageIO*>(&file);
  if ((nifti && !HasUsableOrientation(*nifti)) || (meta && !HasFewAxes(*meta)))
    throw std::runtime_error("its header is damaged");

  file.ReadImageInformation();
  if (IsDamagedAs<itk::NiftiImageIO>(file) || IsDamagedAs<itk::MetaImageIO>(file) ||
      IsDamagedAs<itk::NrrdImageIO>(file))
    throw std::runtime_error(kDamagedVoxels);
}

void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels)
{
  if (!ReadsLastVoxel(file, voxels))
    throw std::runtime_error(kDamagedVoxels);
}

} // namespace vesk
