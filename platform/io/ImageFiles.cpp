#include "platform/io/ImageFiles.h"

#include "platform/common/Error.h"
#include "platform/common/Factory.h"
#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/io/CheckedImageRead.h"
#include "platform/io/ClassicLocale.h"
#include "platform/io/DicomFolder.h"
#include "platform/io/DicomImageIO.h"
#include "platform/io/FileErrors.h"
#include "platform/io/FileNames.h"
#include "platform/io/PictureImageIO.h"
#include "platform/pipeline/ImageLayout.h"
#include "platform/pipeline/PixelConversion.h"

#include <itkImageIOFactory.h>
#include <itkMetaDataObject.h>
#include <itkMetaImageIO.h>
#include <itkMetaImageIOFactory.h>
#include <itkNiftiImageIO.h>
#include <itkNiftiImageIOFactory.h>
#include <itkNrrdImageIO.h>
#include <itkNrrdImageIOFactory.h>
#include <itkTIFFImageIOFactory.h>
#include <itkVTKImageIOFactory.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ranges>

namespace vesk
{
namespace
{

constexpr unsigned kTimeAxis = 3;
constexpr unsigned kMostAxes = kTimeAxis + 1;

/// Each step gets a geometry before the first voxel is read, so a header alone could use up all memory.
constexpr unsigned kMostTimeSteps = 100'000;

/// Voxels outside these sizes are no scan of a patient, but a damaged header or one in other units.
constexpr double kSmallestSpacingMM = 0.01, kLargestSpacingMM = 100;

/// The length of an axis of unit length, as a header keeps it in single precision or with six digits.
constexpr double kAxisLengthTolerance = 1e-3;

/// Between two axes. Up to here, a length that is reckoned from the spacing is right to 0.5 %.
constexpr double kLargestCosine = 0.01;

/// NIfTI keeps the orientation in single precision, which can move the far corner of a large scan by 0.1 mm.
constexpr double kPlaceToleranceVoxels = 0.25;

/// The largest z component of a unit axis, and the farthest distance in millimetres from z = 0, that still count as
/// lying in the plane z = 0.
constexpr double kInPlaneTolerance = 1e-6;

const bool kRegisteredAtLoad = (RegisterImageFormats(), true);

/// The header field of MetaImage and NRRD that holds the notes. NIfTI's description starts with it, followed by ": ",
/// so that a description written elsewhere is not taken for notes.
constexpr std::string_view kNotesField = "VantorNotes";
constexpr std::string_view kNotesBegin = ": ";
/// What ITK calls NIfTI's description, and the characters that it keeps of it.
constexpr const char* kNiftiDescription = "ITK_FileNotes";
constexpr std::size_t kNiftiDescriptionLength = 79;
constexpr std::string_view kBetweenNotes = "; ", kBeforeValue = " = ";

struct ComponentType
{
  itk::IOComponentEnum inFile;
  PixelType inMemory;
};

template <class T>
ComponentType ComponentTypeOf()
{
  return {itk::ImageIOBase::MapPixelType<T>::CType, PixelType::Of<T>()};
}

template <class TPredicate>
ComponentType FindComponentType(TPredicate matches)
{
  static const ComponentType kTypes[] = {ComponentTypeOf<char>(),
                                         ComponentTypeOf<unsigned char>(),
                                         ComponentTypeOf<short>(),
                                         ComponentTypeOf<unsigned short>(),
                                         ComponentTypeOf<int>(),
                                         ComponentTypeOf<unsigned int>(),
                                         ComponentTypeOf<float>(),
                                         ComponentTypeOf<double>(),
                                         ComponentTypeOf<long>(),
                                         ComponentTypeOf<unsigned long>(),
                                         {itk::IOComponentEnum::LONGLONG, PixelType::Of<long>()},
                                         {itk::IOComponentEnum::ULONGLONG, PixelType::Of<unsigned long>()}};

  const auto* found = std::ranges::find_if(kTypes, matches);
  if (found == std::end(kTypes))
    throw std::runtime_error("the pixel type is not supported");
  return *found;
}

itk::ImageIOBase::Pointer FindFormat(const std::filesystem::path& path, itk::IOFileModeEnum mode)
{
  const itk::ImageIOBase::Pointer format = itk::ImageIOFactory::CreateImageIO(path.c_str(), mode);
  if (!format)
    throw std::runtime_error("it is of no known image format");
  format->SetFileName(path.string());
  return format;
}

void SelectWholeImage(itk::ImageIOBase& file)
{
  itk::ImageIORegion region(file.GetNumberOfDimensions());
  for (unsigned axis = 0; axis < file.GetNumberOfDimensions(); ++axis)
    region.SetSize(axis, file.GetDimensions(axis));
  file.SetIORegion(region);
}

/// What one unit of a file amounts to.
struct Units
{
  double millimetres = 1;
  double milliseconds = 1;
};

/// Only NIfTI has units. Where its header names none for time, as in all that ITK writes, seconds are the custom.
Units UnitsOf(const itk::ImageIOBase& file)
{
  constexpr unsigned kSpaceBits = 0x07, kMetres = 1, kMicrometres = 3;
  constexpr unsigned kTimeBits = 0x38, kMilliseconds = 16, kMicroseconds = 24;

  if (!dynamic_cast<const itk::NiftiImageIO*>(&file))
    return {};
  std::string text;
  itk::ExposeMetaData(file.GetMetaDataDictionary(), "xyzt_units", text);
  const unsigned code = ParseNumber<unsigned>(text).value_or(0);
  const unsigned space = code & kSpaceBits;
  const unsigned time = code & kTimeBits;
  return {.millimetres = space == kMetres ? 1e3 : (space == kMicrometres ? 1e-3 : 1),
          .milliseconds = time == kMilliseconds ? 1 : (time == kMicroseconds ? 1e-3 : 1e3)};
}

void ScaleTime(ImageLayout& layout, double factor)
{
  if (layout.axes.size() <= kTimeAxis)
    return;
  layout.axes[kTimeAxis].origin *= factor;
  layout.axes[kTimeAxis].spacing *= factor;
}

/// ITK applies the units to the spacing in space, and to nothing else.
void ApplyUnits(const Units& units, ImageLayout& layout)
{
  for (ImageLayout::Axis& axis : layout.axes | std::views::take(kTimeAxis))
    axis.origin *= units.millimetres;
  ScaleTime(layout, units.milliseconds);
}

ImageLayout GetLayout(const itk::ImageIOBase& file)
{
  ImageLayout layout;
  for (unsigned axis = 0; axis < file.GetNumberOfDimensions(); ++axis)
  {
    const itk::SizeValueType extent = file.GetDimensions(axis);
    if (extent > (axis < kTimeAxis ? std::numeric_limits<unsigned>::max() : axis == kTimeAxis ? kMostTimeSteps : 1))
      throw std::runtime_error("its extents are not those of an image in space and time");
    if (axis < kMostAxes)
      layout.axes.push_back(
        {static_cast<unsigned>(extent), file.GetOrigin(axis), file.GetSpacing(axis), file.GetDirection(axis)});
  }
  ApplyUnits(UnitsOf(file), layout);
  return layout;
}

/// Where a NIfTI header keeps what is read here.
struct NiftiHeader
{
  static constexpr std::size_t kBytes = 348;
  static constexpr std::size_t kAxes = 40, kVoxelOffset = 108, kDescription = 148, kMagic = 344;
  static constexpr std::size_t kDescriptionBytes = 80;
  static constexpr std::int16_t kMostAxes = 7;
  /// With the four bytes that say whether extensions follow.
  static constexpr std::size_t kBytesBeforeVoxels = kBytes + 4;
};

/// The same header with a third axis of one voxel, in a file of its own; empty when the file is no NIfTI file.
std::optional<std::string> WithThirdAxis(const std::filesystem::path& path)
{
  std::string header(NiftiHeader::kBytes, '\0');
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> stream(gzopen(path.c_str(), "rb"), gzclose);
  if (!stream || gzread(stream.get(), header.data(), NiftiHeader::kBytes) != int{NiftiHeader::kBytes})
    return std::nullopt;
  const std::string_view magic = std::string_view(header).substr(NiftiHeader::kMagic, 3);
  if (magic != "n+1" && magic != "ni1")
    return std::nullopt;

  std::int16_t axes = 0;
  std::memcpy(&axes, &header[NiftiHeader::kAxes], sizeof axes);
  const bool swapped = axes < 0 || axes > NiftiHeader::kMostAxes;
  const auto put = [&](std::size_t offset, auto value) {
    auto bytes = std::bit_cast<std::array<char, sizeof value>>(value);
    if (swapped)
      std::ranges::reverse(bytes);
    std::ranges::copy(bytes, header.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(NiftiHeader::kAxes, std::int16_t{3});
  put(NiftiHeader::kAxes + 3 * sizeof axes, std::int16_t{1});
  put(NiftiHeader::kVoxelOffset, float{NiftiHeader::kBytesBeforeVoxels});
  header.replace(NiftiHeader::kMagic, 3, "n+1");
  return header + std::string(NiftiHeader::kBytesBeforeVoxels - NiftiHeader::kBytes, '\0');
}

bool LiesInPlaneZ0(const ImageLayout& layout)
{
  return std::abs(layout.axes[2].origin) <= kInPlaneTolerance &&
         std::abs(layout.axes[0].direction[2]) <= kInPlaneTolerance &&
         std::abs(layout.axes[1].direction[2]) <= kInPlaneTolerance;
}

/// ITK gives a file of two axes only the first two rows of its placement. A NIfTI or legacy VTK slice that lies away
/// from the plane z = 0, or across it, would thus be put at z = 0 or refused. The same NIfTI header with a third axis
/// shows where it lies, and a VTK header states it.
ImageLayout GetPlacedLayout(const itk::ImageIOBase& file)
{
  ImageLayout layout = GetLayout(file);
  if (const std::optional<SliceDepth> depth = LegacyVtkSliceDepth(file);
      depth && std::abs(depth->origin) > kInPlaneTolerance)
  {
    // The format has no direction: its third axis is z.
    for (ImageLayout::Axis& axis : layout.axes)
      axis.direction.push_back(0);
    layout.axes.push_back({.origin = depth->origin, .spacing = depth->spacing, .direction = {0, 0, 1}});
    return layout;
  }
  if (!dynamic_cast<const itk::NiftiImageIO*>(&file) || layout.axes.size() != 2)
    return layout;
  const std::optional<std::string> header = WithThirdAxis(file.GetFileName());
  if (!header)
    return layout;

  const TemporaryDirectory apart;
  WriteFile(apart / "slice.nii", *header);
  const auto slice = itk::NiftiImageIO::New();
  slice->SetFileName((apart / "slice.nii").string());
  slice->ReadImageInformation();
  const ImageLayout inSpace = GetLayout(*slice);
  return LiesInPlaneZ0(inSpace) ? layout : inSpace;
}

std::string EncodeNotes(const ImageNotes& notes)
{
  std::string text;
  for (const auto& [name, value] : notes)
  {
    if (name.empty() || name.find_first_of("=;\r\n") != std::string::npos ||
        value.find_first_of(";\r\n") != std::string::npos)
      throw std::runtime_error(VESK_TEXT("the note \"" << name << "\" holds a character that would run into the next"));
    text.append(text.empty() ? "" : kBetweenNotes).append(name).append(kBeforeValue).append(value);
  }
  return text;
}

std::string_view Trimmed(std::string_view text)
{
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{}
                                         : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ImageNotes DecodeNotes(std::string_view text)
{
  ImageNotes notes;
  for (const auto note : std::views::split(text, ';'))
  {
    const std::string_view pair(note.begin(), note.end());
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && !Trimmed(pair.substr(0, equals)).empty())
      notes.emplace(Trimmed(pair.substr(0, equals)), Trimmed(pair.substr(equals + 1)));
  }
  return notes;
}

std::string NiftiDescriptionOf(const ImageNotes& notes)
{
  const std::string text = EncodeNotes(notes);
  std::string description = std::string(kNotesField).append(kNotesBegin).append(text);
  if (description.size() > kNiftiDescriptionLength)
    throw std::runtime_error(
      VESK_TEXT("its description keeps " << kNiftiDescriptionLength << " characters, too few for the notes " << text));
  return description;
}

/// ITK's NIfTI writer leaves the description empty, so it is put into the header that it wrote.
void WriteNiftiDescription(const std::filesystem::path& path, const std::string& description)
{
  std::string bytes;
  {
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> stream(gzopen(path.c_str(), "rb"), gzclose);
    std::array<char, 1 << 16> block{};
    for (int read = 0; stream && (read = gzread(stream.get(), block.data(), block.size())) > 0;)
      bytes.append(block.data(), static_cast<std::size_t>(read));
  }
  if (bytes.size() < NiftiHeader::kBytes)
    throw std::runtime_error("its header was cut short");
  std::string field(NiftiHeader::kDescriptionBytes, '\0');
  field.replace(0, description.size(), description);
  bytes.replace(NiftiHeader::kDescription, field.size(), field);
  if (!HasExtension(path.string(), ".gz"))
    return WriteFile(path, bytes);

  const std::unique_ptr<gzFile_s, int (*)(gzFile)> stream(gzopen(path.c_str(), "wb"), gzclose);
  if (!stream || gzwrite(stream.get(), bytes.data(), static_cast<unsigned>(bytes.size())) != int(bytes.size()))
    throw std::runtime_error("its header could not be written");
}

void SetNotes(const ImageNotes& notes, itk::ImageIOBase& file)
{
  if (notes.empty() || dynamic_cast<const itk::NiftiImageIO*>(&file))
    return;
  const std::string text = EncodeNotes(notes);
  if (!dynamic_cast<const itk::MetaImageIO*>(&file) && !dynamic_cast<const itk::NrrdImageIO*>(&file))
    throw std::runtime_error(VESK_TEXT("this format does not keep notes, such as " << text));
  itk::EncapsulateMetaData(file.GetMetaDataDictionary(), std::string(kNotesField), text);
}

ImageNotes GetNotes(const itk::ImageIOBase& file)
{
  std::string text;
  if (!dynamic_cast<const itk::NiftiImageIO*>(&file))
    return itk::ExposeMetaData(file.GetMetaDataDictionary(), std::string(kNotesField), text) ? DecodeNotes(text)
                                                                                             : ImageNotes{};
  const std::string begin = std::string(kNotesField).append(kNotesBegin);
  if (!itk::ExposeMetaData(file.GetMetaDataDictionary(), kNiftiDescription, text) || !text.starts_with(begin))
    return {};
  return DecodeNotes(std::string_view(text).substr(begin.size()));
}

void SetLayout(ImageLayout layout, itk::ImageIOBase& file)
{
  ScaleTime(layout, 1 / UnitsOf(file).milliseconds);
  file.SetNumberOfDimensions(static_cast<unsigned>(layout.axes.size()));
  for (unsigned axis = 0; axis < layout.axes.size(); ++axis)
  {
    file.SetDimensions(axis, layout.axes[axis].extent);
    file.SetOrigin(axis, layout.axes[axis].origin);
    file.SetSpacing(axis, layout.axes[axis].spacing);
    file.SetDirection(axis, layout.axes[axis].direction);
  }
}

template <class T>
Image::Pointer AsDoubles(const Image& image)
{
  const auto doubles = Image::New();
  doubles->Initialize(PixelType::Of<double>(), image);
  for (unsigned step = 0; step < image.GetTimeSteps(); ++step)
    std::ranges::copy(image.GetVoxels<T>(step), doubles->GetVoxels<double>(step).begin());
  return doubles;
}

/// Filters, here and in ITK, reckon distances from the spacing alone.
void RequireRightAngles(const Geometry3D& grid)
{
  const Matrix3D axes = grid.GetDirection();
  for (unsigned axis = 0; axis < 3; ++axis)
    if (std::abs(Column(axes, axis) * Column(axes, (axis + 1) % 3)) > kLargestCosine)
      throw std::runtime_error("its axes are not at right angles, so distances in it would be measured wrongly");
}

/// What a format calls the fields that give the spacing, the axes and the origin, for the line that refuses them.
struct GridFields
{
  const char* spacing;
  const char* direction;
  const char* origin;
};

GridFields GridFieldsOf(const itk::ImageIOBase& file)
{
  if (dynamic_cast<const itk::NiftiImageIO*>(&file))
    return {"pixdim and xyzt_units", "qform or sform", "qoffset or srow"};
  if (dynamic_cast<const itk::MetaImageIO*>(&file))
    return {"ElementSpacing", "TransformMatrix", "Offset"};
  if (dynamic_cast<const itk::NrrdImageIO*>(&file))
    return {"space directions or spacings", "space directions", "space origin"};
  return {"spacing", "direction", "origin"};
}

/// ITK takes any spacing, and any matrix as the axes, though only a rotation keeps distances. A header that a reader
/// below it has mended, as in giving an axis with no spacing a spacing of 1, was refused before.
void RequireSoundGrid(const ImageLayout& layout, const itk::ImageIOBase& file)
{
  const GridFields fields = GridFieldsOf(file);
  for (unsigned axis = 0; axis < std::min<std::size_t>(layout.axes.size(), kTimeAxis); ++axis)
  {
    const ImageLayout::Axis& along = layout.axes[axis];
    if (!(along.spacing >= kSmallestSpacingMM && along.spacing <= kLargestSpacingMM))
      throw std::runtime_error(VESK_TEXT(
        "its voxels are " << FormatSignificant(along.spacing) << " mm wide along axis " << axis + 1 << " by its "
                          << fields.spacing << ", not " << kSmallestSpacingMM << " to " << kLargestSpacingMM << " mm"));
    double squares = 0;
    for (const double component : along.direction | std::views::take(kTimeAxis))
      squares += component * component;
    if (!(std::abs(std::sqrt(squares) - 1) <= kAxisLengthTolerance))
      throw std::runtime_error(VESK_TEXT("its " << fields.direction << " is no rotation: it makes axis " << axis + 1
                                                << ' ' << FormatSignificant(std::sqrt(squares)) << " times as long"));
    if (!std::isfinite(along.origin))
      throw std::runtime_error(VESK_TEXT("its " << fields.origin << " puts the first voxel at no finite place"));
  }
}

/// A header that keeps its axes to a few digits gives them a length a little off 1, which must not change the spacing
/// that it states.
void MakeAxesUnitLength(ImageLayout& layout)
{
  for (ImageLayout::Axis& along : layout.axes | std::views::take(kTimeAxis))
  {
    double squares = 0;
    for (const double component : along.direction | std::views::take(kTimeAxis))
      squares += component * component;
    for (double& component : along.direction | std::views::take(kTimeAxis))
      component /= std::sqrt(squares);
  }
}

Image::Pointer ReadAsStored(const std::filesystem::path& path, ImageNotes* notes)
{
  const itk::ImageIOBase::Pointer file = FindFormat(path, itk::IOFileModeEnum::ReadMode);
  ReadCheckedHeader(*file);
  if (notes)
    *notes = GetNotes(*file);
  if (file->GetNumberOfComponents() != 1)
    throw std::runtime_error("its voxels are colours or vectors, not grey values");

  const auto type = FindComponentType([&](const ComponentType& row) { return row.inFile == file->GetComponentType(); });
  ImageLayout layout = GetPlacedLayout(*file);
  RequireSoundGrid(layout, *file);
  MakeAxesUnitLength(layout);
  const Image::Pointer image = layout.MakeImage(type.inMemory);
  RequireRightAngles(*image->GetGeometry());
  SelectWholeImage(*file);
  const auto voxels = std::static_pointer_cast<std::byte>(GetVoxelsAs(*image, type.inMemory, 0, image->GetTimeSteps()));
  ReadAllVoxels(*file, {voxels.get(), image->GetVolumeBytes() * image->GetTimeSteps()});
  return image;
}

/// Asked for "a.nii.gz", the NIfTI library takes the voxels of an "a.nii" that lies beside it.
Image::Pointer ReadApartFromNamesakes(const std::filesystem::path& path, ImageNotes* notes)
{
  if (!HasExtension(path.string(), ".nii.gz") || !std::filesystem::exists(path.parent_path() / path.stem()))
    return ReadAsStored(path, notes);

  const TemporaryDirectory apart;
  std::filesystem::create_symlink(std::filesystem::absolute(path), apart / path.filename());
  return ReadAsStored(apart / path.filename(), notes);
}

/// Only a third axis can tell where a slice lies that is not in the plane z = 0.
unsigned AxesNeeded(const Image& image)
{
  const BoundingBox centres =
    BoundingBox{MakePoint(0, 0, 0), MakePoint(1, 1, 0)}.Transformed(image.GetGeometry()->GetIndexToWorldTransform());
  const bool inPlane = centres.minimum[2] == 0 && centres.maximum[2] == 0;
  return inPlane ? image.GetDimension() : std::max(image.GetDimension(), 3u);
}

void WriteUnchecked(const Image& image, const std::filesystem::path& path, const ImageNotes& notes)
{
  const auto voxels = GetVoxelsAs(image, image.GetPixelType(), 0, image.GetTimeSteps());
  const itk::ImageIOBase::Pointer file = FindFormat(path, itk::IOFileModeEnum::WriteMode);
  const bool isNifti = dynamic_cast<const itk::NiftiImageIO*>(file.GetPointer());
  const std::string description = isNifti && !notes.empty() ? NiftiDescriptionOf(notes) : "";
  SetNotes(notes, *file);
  SetLayout(ImageLayout::Of(image, AxesNeeded(image)), *file);
  file->SetPixelType(itk::IOPixelEnum::SCALAR);
  file->SetComponentType(
    FindComponentType([&](const ComponentType& row) { return row.inMemory == image.GetPixelType(); }).inFile);
  SelectWholeImage(*file);
  file->Write(voxels.get());
  if (!description.empty())
    WriteNiftiDescription(path, description);
}

bool IsWriteError(int error)
{
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO;
}

/// ITK's writers do not all report a write that fails, and those that do name the draft, but the system's reason
/// stays behind. Without it, a full disk would show only as a file that is cut short.
void WriteReportingTheSystem(const Image& image, const std::filesystem::path& path, const ImageNotes& notes)
{
  errno = 0;
  try
  {
    WriteUnchecked(image, path, notes);
  }
  catch (const std::exception&)
  {
    if (IsWriteError(errno))
      throw std::runtime_error(std::generic_category().message(errno));
    throw;
  }
  if (IsWriteError(errno))
    throw std::runtime_error(std::generic_category().message(errno));
}

bool HaveSameVoxels(const Image& first, const Image& second)
{
  bool same = first.GetPixelType() == second.GetPixelType();
  for (unsigned axis = 0; axis < kMostAxes; ++axis)
    same = same && first.GetDimension(axis) == second.GetDimension(axis);
  for (unsigned step = 0; step < first.GetTimeSteps(); ++step)
    same = same && std::memcmp(first.GetVolumeData(step), second.GetVolumeData(step), first.GetVolumeBytes()) == 0;
  return same;
}

bool HaveSamePlace(const Image& first, const Image& second)
{
  const BoundingBox centres{MakePoint(0, 0, 0),
                            MakePoint(first.GetDimension(0) - 1, first.GetDimension(1) - 1, first.GetDimension(2) - 1)};
  for (unsigned corner = 0; corner < BoundingBox::kCorners; ++corner)
  {
    const Point3D index = centres.GetCorner(corner);
    const Point3D returned = first.GetGeometry()->WorldToIndex(second.GetGeometry()->IndexToWorld(index));
    if (returned.EuclideanDistanceTo(index) > kPlaceToleranceVoxels)
      return false;
  }
  return true;
}

/// Files keep one duration for all steps, and NIfTI keeps it in single precision. Not all of them keep the time at
/// which the first step starts, so times are compared from there.
bool HaveSameTimes(const Image& first, const Image& second)
{
  constexpr double kToleranceShare = 1e-5;
  const auto [start, end] = first.GetGeometry()->GetTimeBounds();
  if (first.GetTimeSteps() < 2 || !std::isfinite(end - start) || !(end > start))
    return true;

  const double secondStart = second.GetGeometry()->GetTimeBounds()[0];
  const double tolerance = kToleranceShare * (first.GetTimeSlicedGeometry()->GetTimeBounds()[1] - start);
  for (unsigned step = 0; step < first.GetTimeSteps(); ++step)
    for (const unsigned bound : {0, 1})
      if (!(std::abs((first.GetGeometry(step)->GetTimeBounds()[bound] - start) -
                     (second.GetGeometry(step)->GetTimeBounds()[bound] - secondStart)) <= tolerance))
        return false;
  return true;
}

} // namespace

void RegisterImageFormats()
{
  // DICOM comes last, since it guesses at files that have no signature.
  [[maybe_unused]] static const RegisterAtLoad<itk::MetaImageIOFactory, itk::NiftiImageIOFactory,
                                               itk::NrrdImageIOFactory, itk::VTKImageIOFactory, PngImageIOFactory,
                                               JpegImageIOFactory, itk::TIFFImageIOFactory, DicomImageIOFactory>
    once;
}

bool IsImageFile(const std::filesystem::path& path)
{
  return itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode).IsNotNull();
}

Image::Pointer ReadImageFile(const std::filesystem::path& path, ImageNotes* notes)
{
  if (notes)
    notes->clear();
  if (std::error_code unreadable; std::filesystem::is_directory(path, unreadable))
    return ReadDicomFolder(path);

  return WhileReading(path, [&] {
    const ClassicLocale locale;
    const Image::Pointer image = ReadApartFromNamesakes(path, notes);
    if (image->GetPixelType() == typeid(long))
      return AsDoubles<long>(*image);
    return image->GetPixelType() == typeid(unsigned long) ? AsDoubles<unsigned long>(*image) : image;
  });
}

void WriteImageFile(const Image& image, const std::filesystem::path& path, const ImageNotes& notes)
{
  WhileWriting(path, [&](const std::filesystem::path& draft) {
    const ClassicLocale locale;
    WriteReportingTheSystem(image, draft, notes);

    // ITK's writers drop without a word what a format cannot hold, and some do not notice a full disk.
    ImageNotes kept;
    const Image::Pointer written = ReadAsStored(draft, &kept);
    if (kept != notes)
      throw std::runtime_error("this format does not keep the image's notes");
    if (!HaveSameVoxels(image, *written))
      throw std::runtime_error("this format does not keep the image's voxels");
    if (!HaveSamePlace(image, *written))
      throw std::runtime_error("this format does not keep the image's place in the world");
    if (!HaveSameTimes(image, *written))
      throw std::runtime_error("this format keeps only evenly timed steps");
  });
}

} // namespace vesk
