#include "platform/io/CheckedImageRead.h"

#include "platform/common/Numbers.h"
#include "platform/io/FileNames.h"
#include "platform/io/PictureImageIO.h"

#include <itkMetaDataObject.h>
#include <itkMetaImageIO.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>
#include <itkVTKImageIO.h>
#include <itksys/SystemTools.hxx>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <span>
#include <sstream>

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

[[noreturn]] void ThrowDamagedField(std::string_view field, std::string_view value)
{
  throw std::runtime_error(VESK_TEXT("its header field " << field << " is " << value << ", which places no voxel"));
}

std::string FieldValue(double value)
{
  return FormatSignificant(value);
}

/// The NIfTI-1 fields that place the voxels. The library below ITK replaces a voxel size that is not positive by 1, ITK
/// ends the process when it meets an orientation that is not finite, and never returns from one that overflows.
void RequireUsableNiftiFields(const itk::NiftiImageIO& file)
{
  struct
  {
    char beforeAxes[40];
    std::array<std::uint16_t, 8> axes;
    char beforeSpacing[20];
    std::array<std::uint32_t, 8> spacing;
    char beforeForm[144];
    std::int16_t qformCode;
    std::int16_t sformCode;
    std::array<std::uint32_t, 6> quaternionAndOffset;
    std::array<std::uint32_t, 12> sform;
    char intent[16];
    char magic[4];
  } header{};
  static_assert(sizeof header == 348);
  if (const std::unique_ptr<gzFile_s, int (*)(gzFile)> stream(gzopen(file.GetFileName(), "rb"), gzclose); stream)
    gzread(stream.get(), &header, sizeof header);

  constexpr unsigned kMostAxes = 7;
  constexpr unsigned kSpaceAxes = 3;
  constexpr float kLargestEntry = 1e9f;
  const bool isSwapped = header.axes[0] > kMostAxes;
  const auto swapped16 = [&](auto word) {
    return isSwapped ? static_cast<decltype(word)>(__builtin_bswap16(word)) : word;
  };
  const auto number = [&](std::uint32_t word) {
    return std::bit_cast<float>(isSwapped ? __builtin_bswap32(word) : word);
  };
  const auto requireModerate = [&](std::string_view field, std::uint32_t word) {
    if (!(std::abs(number(word)) <= kLargestEntry))
      ThrowDamagedField(field, FieldValue(number(word)));
  };

  const unsigned axes = std::min<unsigned>(swapped16(header.axes[0]), kSpaceAxes);
  for (unsigned axis = 1; axis <= axes; ++axis)
    if (const float spacing = number(header.spacing[axis]); !(spacing > 0 && std::isfinite(spacing)))
      ThrowDamagedField(VESK_TEXT("pixdim[" << axis << ']'), FieldValue(spacing));

  const std::string_view magic(header.magic, sizeof header.magic);
  if (!magic.starts_with("n+") && !magic.starts_with("ni"))
    return;
  if (swapped16(header.qformCode) > 0)
  {
    constexpr std::array kQuaternionFields{"quatern_b", "quatern_c", "quatern_d",
                                           "qoffset_x", "qoffset_y", "qoffset_z"};
    requireModerate("pixdim[0]", header.spacing[0]);
    for (std::size_t field = 0; field < kQuaternionFields.size(); ++field)
      requireModerate(kQuaternionFields[field], header.quaternionAndOffset[field]);
  }
  if (swapped16(header.sformCode) > 0)
    for (std::size_t entry = 0; entry < header.sform.size(); ++entry)
      requireModerate(VESK_TEXT("srow_"
                                << "xyz"[entry / 4] << '[' << entry % 4 << ']'),
                      header.sform[entry]);
}

/// The fields of a MetaImage header, up to the one that says where the voxels are.
std::map<std::string, std::string, std::less<>> MetaImageFields(const fs::path& path)
{
  std::map<std::string, std::string, std::less<>> fields;
  std::ifstream stream(path, std::ios::binary);
  for (std::string line; std::getline(stream, line);)
  {
    const auto equals = line.find('=');
    if (equals == line.npos)
      continue;
    const std::string name(Trim(std::string_view(line).substr(0, equals)));
    fields[name] = Trim(std::string_view(line).substr(equals + 1));
    if (name == "ElementDataFile")
      break;
  }
  return fields;
}

/// MetaIO reads so many numbers into arrays of a fixed size, and gives an axis without a spacing a spacing of 1.
void RequireUsableMetaImageFields(const itk::MetaImageIO& file)
{
  constexpr int kMostAxes = 10;

  const auto fields = MetaImageFields(file.GetFileName());
  if (const auto axes = fields.find("NDims"); axes != fields.end())
    if (const int count = ParseNumber<int>(axes->second).value_or(0); count < 1 || count > kMostAxes)
      throw std::runtime_error("its header is damaged");
  const auto requireNumbers = [&](const char* name, auto isUsable) {
    if (const auto numbers = fields.find(name); numbers != fields.end())
      for (std::string_view text = numbers->second; !Trim(text).empty();)
        if (const auto number = ConsumeNumber<double>(text); !number || !isUsable(*number))
          ThrowDamagedField(name, numbers->second);
  };
  for (const char* name : {"ElementSpacing", "ElementSize"})
    requireNumbers(name, [](double spacing) { return spacing > 0 && std::isfinite(spacing); });
  for (const char* name : {"Offset", "Origin", "Position", "TransformMatrix", "Rotation", "Orientation"})
    requireNumbers(name, [](double number) { return std::isfinite(number); });
}

/// A NRRD header's fields, by name. The library below ITK spends a time that grows with the square of their number.
std::map<std::string, std::string> NrrdFields(std::istream& stream)
{
  constexpr unsigned kMostLines = 10'000;

  std::map<std::string, std::string> fields;
  unsigned lines = 0;
  for (std::string line; std::getline(stream, line) && !Trim(line).empty();)
  {
    if (++lines > kMostLines)
      throw std::runtime_error(VESK_TEXT("its header has more than " << kMostLines << " lines"));
    if (const auto colon = line.find(": "); colon != line.npos)
      fields[line.substr(0, colon)] = Trim(std::string_view(line).substr(colon + 1));
  }
  return fields;
}

/// ITK gives an axis whose spacing is not a number a spacing of 1, and ignores the units. NRRD itself writes "nan" for
/// an axis that has no spacing, as a time axis or the channels of a colour may; only an axis in space must have one.
void RequireUsableNrrdFields(const itk::NrrdImageIO& file)
{
  constexpr unsigned kSpaceAxes = 3;

  std::ifstream stream(file.GetFileName(), std::ios::binary);
  auto fields = NrrdFields(stream);

  InputText spacings(fields["spacings"]), kinds(fields["kinds"]);
  unsigned axesInSpace = 0;
  for (std::string spacing, kind; spacings >> spacing;)
  {
    const bool hasKind = static_cast<bool>(kinds >> kind);
    const bool isInSpace = (!hasKind || kind == "domain" || kind == "space") && axesInSpace++ < kSpaceAxes;
    const auto value = ParseNumber<double>(spacing);
    if (!value || !((*value > 0 && std::isfinite(*value)) || (!isInSpace && std::isnan(*value))))
      ThrowDamagedField("spacings", fields["spacings"]);
  }

  std::string directions = fields["space directions"];
  std::ranges::replace_if(
    directions, [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
  InputText components(directions);
  for (std::string component; components >> component;)
    if (const auto value = ParseNumber<double>(component); component != "none" && !(value && std::isfinite(*value)))
      ThrowDamagedField("space directions", fields["space directions"]);

  InputText units(fields["space units"]);
  for (std::string unit; units >> unit;)
    if (unit != "\"mm\"" && unit != "\"\"")
      ThrowDamagedField("space units", fields["space units"]);
}

/// The lines of a legacy VTK image's header after its title, up to the one that starts its data, as written and in
/// small letters, where ITK finds the fields in any case. ITK passes over lines that it does not know, so a header
/// whose data start later than a sound one's could is refused, lest its fields go unchecked.
std::vector<std::pair<std::string, std::string>> LegacyVtkFieldLines(const fs::path& path)
{
  constexpr std::size_t kLinesBeforeFields = 2; // the version and the title
  constexpr std::size_t kMostFieldLines = 100;  // a sound header has a handful

  std::vector<std::pair<std::string, std::string>> lines;
  std::ifstream stream(path, std::ios::binary);
  std::size_t lineNumber = 0;
  for (std::string line; std::getline(stream, line);)
  {
    if (lineNumber++ < kLinesBeforeFields)
      continue;
    if (lines.size() == kMostFieldLines)
      throw std::runtime_error(VESK_TEXT("its header has more than " << kMostFieldLines << " lines before its voxels"));
    std::string lowerCase = itksys::SystemTools::LowerCase(line);
    // ITK also reads voxels that follow SCALARS without a POINT_DATA before them.
    const bool startsData = lowerCase.find("point_data") != lowerCase.npos ||
                            lowerCase.find("cell_data") != lowerCase.npos ||
                            lowerCase.find("scalars") != lowerCase.npos;
    lines.emplace_back(std::move(line), std::move(lowerCase));
    if (startsData)
      break;
  }
  return lines;
}

/// What follows the keyword on the first or the last field line that holds it. ITK reads DIMENSIONS on the first, and
/// the others on the last.
std::optional<std::string_view> LegacyVtkField(const std::vector<std::pair<std::string, std::string>>& lines,
                                               std::initializer_list<std::string_view> keywords, bool last)
{
  std::optional<std::string_view> found;
  for (const auto& [line, lowerCase] : lines)
    for (const std::string_view keyword : keywords)
      if (const std::size_t at = lowerCase.find(keyword); at != lowerCase.npos)
      {
        found = Trim(std::string_view(line).substr(at + keyword.size()));
        if (!last)
          return found;
      }
  return found;
}

/// VTK reads an extent of 0 as an image of no voxels, while ITK takes "4 3 0" for a slice of 4 × 3, and leaves a count
/// that is missing or not a whole number to what its memory held. A slice is stated "4 3 1". Of an ORIGIN or SPACING
/// with fewer numbers, ITK keeps for the others those of the line it read before, where VTK refuses the file. ITK reads
/// no count of values, and takes the values of cells, of which there are fewer, for those of points where they come
/// first, as VTK's writer puts them. Nor does ITK pass over the arrays of the whole image that VTK's writer puts
/// between DATASET and DIMENSIONS, and it says that there are no dimensions.
void RequireUsableVtkFields(const itk::VTKImageIO& file)
{
  constexpr unsigned kAxes = 3;

  const auto lines = LegacyVtkFieldLines(file.GetFileName());
  const auto startsWith = [](const auto& line, std::string_view keyword) {
    return Trim(line.second).starts_with(keyword);
  };
  const auto isBlank = [](const auto& line) { return Trim(line.second).empty(); };
  if (const auto dataset = std::ranges::find_if(lines, [&](const auto& line) { return startsWith(line, "dataset"); });
      dataset != lines.end())
    if (const auto next = std::find_if_not(std::next(dataset), lines.end(), isBlank);
        next != lines.end() && startsWith(*next, "field"))
      throw std::runtime_error("its header gives FIELD data before DIMENSIONS, and such a file cannot be read");
  const auto stated = LegacyVtkField(lines, {"dimensions"}, /*last=*/false);
  if (!stated)
    return;
  std::string_view counts = *stated;
  std::uint64_t points = 1;
  for (unsigned axis = 0; axis < kAxes; ++axis)
  {
    const auto count = ConsumeNumber<unsigned>(counts);
    if (!count || *count == 0 || !(counts.empty() || std::isspace(static_cast<unsigned char>(counts.front()))))
      throw std::runtime_error(
        VESK_TEXT("its header field DIMENSIONS is " << *stated << ", not three extents of at least 1"));
    if (__builtin_mul_overflow(points, *count, &points))
      throw std::runtime_error(
        VESK_TEXT("its header field DIMENSIONS is " << *stated << ", more points than a file can hold"));
  }

  const auto requirePlace = [&](std::string_view field, std::initializer_list<std::string_view> keywords) {
    const auto stated = LegacyVtkField(lines, keywords, /*last=*/true);
    if (!stated)
      return; // ITK and VTK alike put such an image at 0, or make its voxels 1 mm wide
    std::string_view numbers = *stated;
    for (unsigned axis = 0; axis < kAxes; ++axis)
      if (const auto number = ConsumeNumber<double>(numbers); !number || !std::isfinite(*number))
        throw std::runtime_error(
          VESK_TEXT("its header field " << field << " is " << *stated << ", not three finite numbers"));
  };
  requirePlace("ORIGIN", {"origin"});
  requirePlace("SPACING", {"spacing", "aspect_ratio"});

  if (LegacyVtkField(lines, {"cell_data"}, /*last=*/false))
    throw std::runtime_error("its voxels are given as CELL_DATA, the values of the cells between its points");
  if (const auto values = LegacyVtkField(lines, {"point_data"}, /*last=*/false);
      values && ParseNumber<std::uint64_t>(*values) != points)
    throw std::runtime_error(VESK_TEXT("its header field POINT_DATA is " << *values << ", not the " << points
                                                                         << " points of its DIMENSIONS " << *stated));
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

/// The stream at the first byte of a MetaImage's voxels; not open when they are spread over several files. Null when
/// the header cannot be read.
std::unique_ptr<std::ifstream> MetaImageVoxels(const fs::path& path, MetaImage& header)
{
  auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!header.ReadStream(0, stream.get(), /*readElements=*/false))
    return nullptr;
  if (itksys::SystemTools::UpperCase(header.ElementDataFileName()) != "LOCAL")
    *stream = std::ifstream(path.parent_path() / header.ElementDataFileName(), std::ios::binary);
  if (header.HeaderSize() > 0)
    stream->seekg(header.HeaderSize());
  return stream;
}

bool IsIntact(const itk::MetaImageIO& file)
{
  MetaImage header;
  const std::unique_ptr<std::ifstream> stream = MetaImageVoxels(file.GetFileName(), header);
  if (!stream || !stream->is_open())
    return true;
  return header.CompressedData() ? UnpackedLength(*stream) >= file.GetImageSizeInBytes()
                                 : HasByteForEachVoxel(*stream, file);
}

/// MetaIO unpacks compressed voxels only as far as CompressedDataSize says, and none without it, though some writers
/// leave it out. Those are unpacked here, up to the end of the data. False for any other file.
bool ReadPackedVoxelsOfNoStatedSize(const itk::MetaImageIO& file, std::span<std::byte> voxels)
{
  constexpr int kZlibOrGzip = MAX_WBITS + 32;
  const auto fields = MetaImageFields(file.GetFileName());
  const auto isTrue = [&](const char* name) {
    const auto field = fields.find(name);
    return field != fields.end() && itksys::SystemTools::LowerCase(field->second) == "true";
  };
  MetaImage header;
  const std::unique_ptr<std::ifstream> stream = MetaImageVoxels(file.GetFileName(), header);
  if (!isTrue("CompressedData") || fields.contains("CompressedDataSize") || !stream || !stream->is_open())
    return false;

  const std::string packed((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  z_stream unpacking{};
  if (inflateInit2(&unpacking, kZlibOrGzip) != Z_OK)
    throw std::bad_alloc();
  const std::unique_ptr<z_stream, int (*)(z_stream*)> cleanUp(&unpacking, inflateEnd);
  unpacking.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  unpacking.avail_in = static_cast<uInt>(packed.size());
  unpacking.next_out = reinterpret_cast<Bytef*>(voxels.data());
  unpacking.avail_out = static_cast<uInt>(voxels.size());
  const int status = inflate(&unpacking, Z_FINISH);
  if ((status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) || unpacking.avail_out != 0)
    throw std::runtime_error(kDamagedVoxels);

  const bool bigEndian = isTrue("ElementByteOrderMSB") || isTrue("BinaryDataByteOrderMSB");
  if (bigEndian != (std::endian::native == std::endian::big))
    for (std::size_t at = 0; at + file.GetComponentSize() <= voxels.size(); at += file.GetComponentSize())
      std::reverse(voxels.begin() + static_cast<std::ptrdiff_t>(at),
                   voxels.begin() + static_cast<std::ptrdiff_t>(at + file.GetComponentSize()));
  return true;
}

bool IsIntact(const itk::NrrdImageIO& file)
{
  const fs::path path = file.GetFileName();
  std::ifstream stream(path, std::ios::binary);
  std::map<std::string, std::string> fields = NrrdFields(stream);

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

/// A legacy VTK image is never compressed, and room is made for all the voxels that its header counts.
bool IsIntact(const itk::VTKImageIO& file)
{
  std::ifstream stream(file.GetFileName(), std::ios::binary);
  return HasByteForEachVoxel(stream, file);
}

template <class TFormat>
bool IsDamagedAs(const itk::ImageIOBase& file)
{
  const auto* format = dynamic_cast<const TFormat*>(&file);
  return format && !IsIntact(*format);
}

/// A reader that stops early leaves a mark in the last voxel as it was. Should the file hold the mark by chance, a
/// second read with another mark gives the same voxel again. Our JPEG format refuses itself a picture that it does not
/// decode whole, which it would decode twice over.
bool ReadsLastVoxel(itk::ImageIOBase& file, std::span<std::byte> voxels)
{
  if (dynamic_cast<const JpegImageIO*>(&file))
  {
    file.Read(voxels.data());
    return true;
  }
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

std::optional<SliceDepth> LegacyVtkSliceDepth(const itk::ImageIOBase& file)
{
  constexpr unsigned kAxes = 3;
  if (!dynamic_cast<const itk::VTKImageIO*>(&file) || file.GetNumberOfDimensions() != 2)
    return std::nullopt;

  const auto lines = LegacyVtkFieldLines(file.GetFileName());
  // Three numbers, of which the first two are those that ITK read.
  const auto third = [&](std::initializer_list<std::string_view> keywords, auto itksValue) -> std::optional<double> {
    const auto field = LegacyVtkField(lines, keywords, /*last=*/true);
    if (!field)
      return std::nullopt;
    std::string_view text = *field;
    std::optional<double> number;
    for (unsigned axis = 0; axis < kAxes; ++axis)
      if (number = ConsumeNumber<double>(text); !number || (axis < 2 && *number != itksValue(axis)))
        return std::nullopt;
    return number;
  };
  const auto origin = third({"origin"}, [&](unsigned axis) { return file.GetOrigin(axis); });
  const auto spacing = third({"spacing", "aspect_ratio"}, [&](unsigned axis) { return file.GetSpacing(axis); });
  if (!origin || !spacing)
    return std::nullopt;
  return SliceDepth{.origin = *origin, .spacing = *spacing};
}

void ReadCheckedHeader(itk::ImageIOBase& file)
{
  if (const auto* nifti = dynamic_cast<const itk::NiftiImageIO*>(&file))
    RequireUsableNiftiFields(*nifti);
  if (const auto* meta = dynamic_cast<const itk::MetaImageIO*>(&file))
    RequireUsableMetaImageFields(*meta);
  if (const auto* nrrd = dynamic_cast<const itk::NrrdImageIO*>(&file))
    RequireUsableNrrdFields(*nrrd);
  if (const auto* vtk = dynamic_cast<const itk::VTKImageIO*>(&file))
    RequireUsableVtkFields(*vtk);

  try
  {
    // MetaIO writes what it dislikes to standard error, in lines that the refusal below says in one.
    const bool isMetaImage = dynamic_cast<const itk::MetaImageIO*>(&file);
    std::stringbuf complaints;
    std::streambuf* const errors = isMetaImage ? std::cerr.rdbuf(&complaints) : nullptr;
    const std::unique_ptr<std::streambuf, void (*)(std::streambuf*)> restore(
      errors, [](std::streambuf* previous) { std::cerr.rdbuf(previous); });
    file.ReadImageInformation();
  }
  catch (const itk::ExceptionObject& error)
  {
    // MetaIO tells no reason, and ITK adds the last error of the system, which is about some other file.
    if (std::string_view(error.GetDescription()).find("Reason: ") != std::string_view::npos)
      throw std::runtime_error("its header is damaged");
    throw;
  }
  if (IsDamagedAs<itk::NiftiImageIO>(file) || IsDamagedAs<itk::MetaImageIO>(file) ||
      IsDamagedAs<itk::NrrdImageIO>(file) || IsDamagedAs<itk::VTKImageIO>(file))
    throw std::runtime_error(kDamagedVoxels);
}

void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels)
{
  if (const auto* meta = dynamic_cast<const itk::MetaImageIO*>(&file);
      meta && ReadPackedVoxelsOfNoStatedSize(*meta, voxels))
    return;
  if (!ReadsLastVoxel(file, voxels))
    throw std::runtime_error(kDamagedVoxels);
}

} // namespace vesk
