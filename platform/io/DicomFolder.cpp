#include "platform/io/DicomFolder.h"

#include "platform/io/ClassicLocale.h"
#include "platform/io/FileErrors.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/PixelConversion.h"

#include <itkGDCMSeriesFileNames.h>

#include <algorithm>

namespace vesk
{
namespace
{

using Series = std::vector<std::string>;
using Slices = std::vector<Image::Pointer>;

/// Scanners round positions to a few digits, but a missing slice puts some other one at least a third of a step off.
constexpr double kPlaceToleranceVoxels = 0.1;

Series FindOnlySeries(const std::filesystem::path& folder)
{
  const auto finder = itk::GDCMSeriesFileNames::New();
  finder->SetUseSeriesDetails(true);
  finder->SetDirectory(folder.string());

  std::vector<Series> found;
  for (const std::string& uid : Series(finder->GetSeriesUIDs()))
    found.push_back(finder->GetFileNames(uid));

  const auto isSingleFile = [](const Series& series) { return series.size() <= 1; };
  if (!std::ranges::all_of(found, isSingleFile))
    std::erase_if(found, isSingleFile);
  if (found.size() != 1)
    throw std::runtime_error(VESK_TEXT("it holds " << found.size() << " DICOM series, not one"));
  return found.front();
}

void SortAlongNormal(Slices& slices)
{
  const Matrix3D axes = slices.front()->GetGeometry()->GetDirection();
  const Vector3D normal = itk::CrossProduct(Column(axes, 0), Column(axes, 1));
  std::ranges::sort(
    slices, {}, [&](const Image* slice) { return normal * slice->GetGeometry()->GetOrigin().GetVectorFromOrigin(); });
}

AffineTransform3D IndexToWorldOf(const Slices& slices)
{
  const AffineTransform3D& first = slices.front()->GetGeometry()->GetIndexToWorldTransform();
  const Vector3D step =
    (slices.back()->GetGeometry()->GetOrigin() - slices.front()->GetGeometry()->GetOrigin()) / (slices.size() - 1.0);
  const AffineTransform3D stack{MatrixFromColumns(Column(first.matrix, 0), Column(first.matrix, 1), step),
                                first.offset};
  if (!stack.IsInvertible())
    throw std::runtime_error("all its slices lie in one plane");
  return stack;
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
  volume->GetGeometry()->SetIndexToWorldTransform(IndexToWorldOf(slices));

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
    const ClassicLocale locale;
    Slices slices;
    for (const std::string& file : FindOnlySeries(folder))
      slices.push_back(ReadImageFile(file));
    return slices.size() == 1 ? slices.front() : Stack(std::move(slices));
  });
}

} // namespace vesk
