#include "platform/data/ImageSlice.h"

#include "platform/common/Error.h"

#include <cstring>

namespace vesk
{

namespace
{

/// How many slices a plane may climb from one corner of the image to the other, and still count as parallel. This
/// allows for directions that a file has stored with few digits.
constexpr double kLargestClimb = 0.1;

AffineTransform3D SliceToWorld(const Geometry3D& volume, const SliceIndex& slice)
{
  const Matrix3D& matrix = volume.GetIndexToWorldTransform().matrix;
  const auto [x, y] = slice.GetPlaneAxes();
  return {.matrix = MatrixFromColumns(Column(matrix, x), Column(matrix, y), Column(matrix, slice.axis)),
          .offset = volume.VoxelToWorld(slice.GetVoxel(0, 0)).GetVectorFromOrigin()};
}

} // namespace

Index3D SliceIndex::GetVoxel(unsigned x, unsigned y) const
{
  Index3D voxel;
  voxel[axis] = index;
  voxel[GetPlaneAxes()[0]] = x;
  voxel[GetPlaneAxes()[1]] = y;
  return voxel;
}

std::optional<SliceIndex> FindSlice(const Image& image, const PlaneGeometry& plane, unsigned timeStep)
{
  if (!image.IsInitialized() || timeStep >= image.GetTimeSteps())
    return std::nullopt;

  const Geometry3D& geometry = *image.GetGeometry(timeStep);
  const Vector3D normal = plane.GetNormal();
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const auto [x, y] = SliceIndex{axis}.GetPlaneAxes();
    const double climbMM = std::abs(geometry.GetAxisVector(x) * normal) + std::abs(geometry.GetAxisVector(y) * normal);
    const double mmPerSlice = Column(geometry.GetIndexToWorldTransform().matrix, axis) * normal;
    if (climbMM >= kLargestClimb * std::abs(mmPerSlice))
      continue;

    const Point3D center = geometry.GetCenter();
    const double index =
      std::floor(geometry.WorldToIndex(center)[axis] - plane.SignedDistance(center) / mmPerSlice + 0.5);
    if (index >= 0 && index < image.GetDimension(axis))
      return SliceIndex{axis, static_cast<unsigned>(index)};
  }
  return std::nullopt;
}

Image::Pointer ExtractSlice(const Image& image, const SliceIndex& slice, unsigned timeStep)
{
  if (slice.axis > 2 || slice.index >= image.GetDimension(slice.axis))
    VESK_THROW_FROM("ExtractSlice", "The image has no slice " << slice.index << " on axis " << slice.axis);
  const auto* volume = static_cast<const std::byte*>(image.GetVolumeData(timeStep));
  const unsigned width = image.GetDimension(slice.GetPlaneAxes()[0]);
  const unsigned height = image.GetDimension(slice.GetPlaneAxes()[1]);

  const auto result = Image::New();
  result->Initialize(image.GetPixelType(), {width, height});
  result->GetGeometry()->SetIndexToWorldTransform(SliceToWorld(*image.GetGeometry(timeStep), slice));

  const std::size_t pixelSize = image.GetPixelType().GetSize();
  auto* pixel = static_cast<std::byte*>(result->GetVolumeData());
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x, pixel += pixelSize)
      std::memcpy(pixel, volume + image.ComputeOffset(slice.GetVoxel(x, y)) * pixelSize, pixelSize);
  return result;
}

} // namespace vesk
