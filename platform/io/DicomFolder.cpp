#include "platform/io/DicomFolder.h"

#include "platform/common/Log.h"
#include "platform/io/DicomHeader.h"
#include "platform/io/DicomImageIO.h"
#include "platform/io/FileErrors.h"
#include "platform/io/FileNames.h"
#include "platform/io/GantryTilt.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/PixelConversion.h"

#include <algorithm>
#include <map>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

/// Empty for a file that is no DICOM file.
using Headers = std::map<fs::path, std::optional<DicomHeader>>;
using Damaged = std::map<fs::path, DamagedDicomFile>;
using Series = std::vector<fs::path>;
using Slices = std::vector<Image::Pointer>;

/// Scanners round positions to a few digits, but a missing slice puts some other one at least a third of a step off.
constexpr double kPlaceToleranceVoxels = 0.1;

/// Hidden files are left out: macOS puts one beside each file that it copies, under nearly the same name.
Headers ReadHeaders(const fs::path& folder, Damaged& damaged)
{
  Headers headers;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (!entry.is_directory() && !entry.path().filename().string().starts_with('.'))
      WhileReading(entry, [&] {
        try
        {
          headers[entry] = ReadDicomHeader(entry);
        }
        catch (const DamagedDicomFile& error)
        {
          damaged.emplace(entry, error);
        }
      });
  return headers;
}

/// A damaged file may be one of the slices, unless what it says before the damage tells it apart from them: a directory
/// of the disc, say, or a report or a dose grid of another series. Without a series, any one may be.
void RefuseDamagedSlices(const Damaged& damaged, const DicomHeader* series)
{
  for (const auto& [file, error] : damaged)
  {
    const DicomHeader& before = error.Before();
    const bool isOther = series && ((!before.classUid.empty() && before.classUid != series->classUid) ||
                                    (!before.seriesUid.empty() && before.seriesUid != series->seriesUid));
    if (!isOther)
      WhileReading(file, [&] { throw error; });
  }
}

Series FindOnlySeries(const Headers& headers)
{
  std::map<std::string, Series> found;
  for (const auto& [file, header] : headers)
    if (header && header->hasPixels)
      found[header->isLocalizer ? file.string() : header->seriesUid].push_back(file);

  const auto isSingleFile = [](const auto& series) { return series.second.size() == 1; };
  if (!std::ranges::all_of(found, isSingleFile))
    std::erase_if(found, isSingleFile);
  if (found.size() != 1)
    throw std::runtime_error(VESK_TEXT("it holds " << found.size() << " DICOM series, not one"));
  return found.begin()->second;
}

std::string NameWithoutDigits(const fs::path& file)
{
  std::string name = file.filename();
  std::erase_if(name, [](unsigned char character) { return std::isdigit(character); });
  return name;
}

/// The loss of the first or the last slice leaves no gap, so it shows only in what is left of the file. Reports,
/// indexes and notes are of another class than the slices, or named otherwise.
void RefuseRemainsOfSlices(const Headers& headers, const fs::path& slice)
{
  for (const auto& [file, header] : headers)
  {
    const bool wasSlice =
      header ? !header->hasPixels && (header->classUid.empty() || header->classUid == headers.at(slice)->classUid)
             : HasExtension(file.string(), ".dcm") || NameWithoutDigits(file) == NameWithoutDigits(slice);
    if (wasSlice)
      throw std::runtime_error(file.filename().string() + " looks like one of its slices, but holds no image");
  }
}

void RequireSameSize(const Image& slice, const fs::path& file, const Image& first, const fs::path& firstFile)
{
  if (slice.GetDimension(0) != first.GetDimension(0) || slice.GetDimension(1) != first.GetDimension(1))
    throw std::runtime_error(VESK_TEXT(file.filename().string()
                                       << " has " << slice.GetDimension(0) << " × " << slice.GetDimension(1)
                                       << " pixels, but " << firstFile.filename().string() << " "
                                       << first.GetDimension(0) << " × " << first.GetDimension(1)));
}

void SortAlongNormal(Slices& slices)
{
  const Matrix3D axes = slices.front()->GetGeometry()->GetDirection();
  const Vector3D normal = itk::CrossProduct(Column(axes, 0), Column(axes, 1));
  std::ranges::sort(
    slices, {}, [&](const Image* slice) { return normal * slice->GetGeometry()->GetOrigin().GetVectorFromOrigin(); });
}

/// The grid on which the slices lie as they are. A tilted gantry shears it.
Geometry3D::Pointer GridOf(const Slices& slices)
{
  const AffineTransform3D& first = slices.front()->GetGeometry()->GetIndexToWorldTransform();
  const Vector3D step =
    (slices.back()->GetGeometry()->GetOrigin() - slices.front()->GetGeometry()->GetOrigin()) / (slices.size() - 1.0);
  const AffineTransform3D stack{MatrixFromColumns(Column(first.matrix, 0), Column(first.matrix, 1), step),
                                first.offset};
  if (!stack.IsInvertible())
    throw std::runtime_error("all its slices lie in one plane");

  const auto grid = Geometry3D::New();
  grid->SetIndexToWorldTransform(stack);
  return grid;
}

bool FitsAt(const Image& slice, unsigned z, const Image& volume)
{
  if (slice.GetDimension(0) != volume.GetDimension(0) || slice.GetDimension(1) != volume.GetDimension(1) ||
      slice.GetDimension(2) != 1)
    return false;

  const auto isInPlace = [&](double x, double y) {
    const Point3D index = volume.GetGeometry()->WorldToIndex(slice.GetGeometry()->IndexToWorld(MakePoint(x, y, 0)));
    return index.EuclideanDistanceTo(MakePoint(x, y, z)) <= kPlaceToleranceVoxels;
  };
  return isInPlace(0, 0) && isInPlace(slice.GetDimension(0), 0) && isInPlace(0, slice.GetDimension(1));
}

/// Each file has its own rescale slope and intercept, and with them its own pixel type.
PixelType CommonPixelType(const Slices& slices)
{
  const PixelType first = slices.front()->GetPixelType();
  const bool shared = std::ranges::all_of(slices, [&](const Image* slice) { return slice->GetPixelType() == first; });
  return shared ? first : PixelType::Of<double>();
}

Image::Pointer Stack(Slices slices)
{
  SortAlongNormal(slices);
  const auto volume = Image::New();
  volume->Initialize(CommonPixelType(slices), {slices.front()->GetDimension(0), slices.front()->GetDimension(1),
                                               static_cast<unsigned>(slices.size())});
  volume->SetGeometry(GridOf(slices));

  const std::size_t sliceBytes = volume->GetVolumeBytes() / slices.size();
  for (unsigned z = 0; z < slices.size(); ++z)
  {
    const Image::Pointer slice = std::move(slices[z]);
    if (!FitsAt(*slice, z, *volume))
      throw std::runtime_error("its slices are not parallel and evenly spaced; one may be missing");
    const auto voxels = GetVoxelsAs(*slice, volume->GetPixelType(), 0);
    std::memcpy(static_cast<std::byte*>(volume->GetVolumeData()) + z * sliceBytes, voxels.get(), sliceBytes);
  }
  return volume;
}

} // namespace

Image::Pointer ReadDicomFolder(const std::filesystem::path& folder)
{
  return WhileReading(folder, [&] {
    Damaged damaged;
    const Headers headers = ReadHeaders(folder, damaged);
    Series series;
    try
    {
      series = FindOnlySeries(headers);
    }
    catch (const std::runtime_error&)
    {
      RefuseDamagedSlices(damaged, nullptr);
      throw;
    }
    RefuseDamagedSlices(damaged, &*headers.at(series.front()));
    RefuseRemainsOfSlices(headers, series.front());

    // What the decoders say of each slice is said once for the folder, and not at all when it is refused.
    const DecoderNotes notes;
    Slices slices;
    for (const fs::path& file : series)
    {
      slices.push_back(ReadImageFile(file));
      RequireSameSize(*slices.back(), file, *slices.front(), series.front());
    }
    const Image::Pointer volume = slices.size() == 1 ? slices.front() : WithoutGantryTilt(*Stack(std::move(slices)));
    if (!notes.Get().empty())
      VESK_WARN << folder.string() << ": of " << series.size() << " slices, " << notes.Get().size()
                << " gave notes while decoding; the first, " << notes.Get().front();
    return volume;
  });
}

} // namespace vesk
