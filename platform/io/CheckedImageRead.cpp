#include "platform/io/CheckedImageRead.h"

#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/io/FileNames.h"

#include <itkGDCMImageIO.h>
#include <itkMetaDataObject.h>
#include <itkMetaImageIO.h>
#include <itkNiftiImageIO.h>
#include <itksys/SystemTools.hxx>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

/// The length that a gzip file states in its last four bytes.
std::uint32_t StatedLength(const fs::path& path)
{
  std::uint32_t length = 0;
  std::ifstream(path, std::ios::binary).seekg(-4, std::ios::end).read(reinterpret_cast<char*>(&length), sizeof length);
  return length;
}

bool HoldsBytes(const fs::path& path, std::uintmax_t count)
{
  if (!HasExtension(path.string(), ".gz"))
    return fs::file_size(path) >= count;
  if (StatedLength(path) == static_cast<std::uint32_t>(count))
    return true;

  const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
  return file && gzseek(file.get(), static_cast<z_off_t>(count - 1), SEEK_SET) >= 0 && gzgetc(file.get()) >= 0;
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

bool IsComplete(const itk::NiftiImageIO& file)
{
  const auto field = [&](const char* name) {
    std::string text;
    itk::ExposeMetaData(file.GetMetaDataDictionary(), name, text);
    return static_cast<std::uintmax_t>(std::max(ParseNumber<double>(text).value_or(0), 0.0));
  };
  return HoldsBytes(NiftiVoxelFile(file.GetFileName()),
                    field("vox_offset") + file.GetImageSizeInPixels() * field("bitpix") / 8);
}

/// Missing compressed bytes unpack to voxels like any others, so only the length can tell.
bool IsComplete(const itk::MetaImageIO& file)
{
  struct Header : MetaImage
  {
    using MetaImage::m_CompressedDataSize;
  } header;

  const fs::path path = file.GetFileName();
  std::ifstream stream(path, std::ios::binary);
  if (!header.ReadStream(0, &stream, /*readElements=*/false) || !header.CompressedData())
    return true;

  const std::string voxelFile = header.ElementDataFileName();
  const bool local = itksys::SystemTools::UpperCase(voxelFile) == "LOCAL";
  const std::streamoff start = local ? std::streamoff(stream.tellg()) : 0;
  std::error_code notOneFile;
  const auto length = fs::file_size(local ? path : path.parent_path() / voxelFile, notOneFile);
  return notOneFile || (start >= 0 && std::cmp_greater_equal(length, start + header.m_CompressedDataSize));
}

/// GDCM pads an uncompressed Pixel Data element that is cut short. The element is known by its tag, followed by a
/// length that suits the number of pixels.
bool IsComplete(const itk::GDCMImageIO& file)
{
  constexpr std::string_view kPixelDataTag("\xE0\x7F\x10\x00", 4);
  const std::string bytes = ReadFile(file.GetFileName());
  const std::size_t pixels = file.GetImageSizeInPixels();

  for (auto tag = bytes.find(kPixelDataTag); tag != bytes.npos; tag = bytes.find(kPixelDataTag, tag + 1))
  {
    const std::string representation = bytes.substr(tag + kPixelDataTag.size(), 2);
    const std::size_t start = tag + (representation == "OW" || representation == "OB" ? 12 : 8);
    std::uint32_t length = 0;
    if (start <= bytes.size())
      std::memcpy(&length, &bytes[start - sizeof length], sizeof length);
    if (length == pixels + pixels % 2 || length == 2 * pixels || length == 4 * pixels)
      return start + length <= bytes.size();
  }
  return true;
}

template <class TFormat>
bool IsCutShortAs(const itk::ImageIOBase& file)
{
  const auto* format = dynamic_cast<const TFormat*>(&file);
  return format && !IsComplete(*format);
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

void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels)
{
  if (IsCutShortAs<itk::NiftiImageIO>(file) || IsCutShortAs<itk::MetaImageIO>(file) ||
      IsCutShortAs<itk::GDCMImageIO>(file) || !ReadsLastVoxel(file, voxels))
    throw std::runtime_error("it ends before its last voxel");
}

} // namespace vesk
