#include "platform/pipeline/ImageLayout.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

constexpr unsigned kTimeAxis = 3;

/// The largest z component of a unit axis that still counts as lying in the x-y plane.
constexpr double kInPlaneTolerance = 1e-6;

void RequireOnePlace(const Image& image)
{
  for (unsigned step = 1; step < image.GetTimeSteps(); ++step)
    if (image.GetGeometry(step)->GetIndexToWorldTransform() != image.GetGeometry()->GetIndexToWorldTransform())
      VESK_THROW_FROM("ImageLayout", "The time steps lie in different places, so they do not form one 4-D grid.");
}

Geometry3D::ConstPointer InXYPlane(const Geometry3D& slice)
{
  const Matrix3D direction = slice.GetDirection();
  if (std::hypot(direction(2, 0), direction(2, 1)) < kInPlaneTolerance)
    return &slice;

  const auto flat = Geometry3D::New();
  flat->SetSpacing(slice.GetSpacing());
  return flat;
}

ImageLayout::Axis SpaceAxis(const Image& image, const Geometry3D& geometry, unsigned axis, unsigned dimension)
{
  const Vector3D column = Column(geometry.GetDirection(), axis);
  std::vector<double> direction(column.Begin(), column.End());
  direction.resize(dimension);
  return {image.GetDimension(axis), geometry.GetOrigin()[axis], geometry.GetSpacing()[axis], direction};
}

ImageLayout::Axis TimeAxis(const Image& image)
{
  const auto [start, end] = image.GetGeometry()->GetTimeBounds();
  const bool timed = std::isfinite(end - start) && end > start;
  return {image.GetTimeSteps(), timed ? start : 0, timed ? end - start : 1, {0, 0, 0, 1}};
}

} // namespace

ImageLayout ImageLayout::Of(const Image& image, unsigned dimension, unsigned timeStep)
{
  Geometry3D::ConstPointer geometry = image.GetGeometry(timeStep);
  if (dimension == 2)
  {
    if (image.GetDimension(2) > 1)
      VESK_THROW_FROM("ImageLayout", "An image of " << image.GetDimension(2) << " slices is no 2-D image.");
    geometry = InXYPlane(*geometry);
  }

  ImageLayout layout;
  for (unsigned axis = 0; axis < std::min(dimension, kTimeAxis); ++axis)
    layout.axes.push_back(SpaceAxis(image, *geometry, axis, dimension));
  if (dimension > kTimeAxis)
  {
    RequireOnePlace(image);
    layout.axes.push_back(TimeAxis(image));
  }
  return layout;
}

Image::Pointer ImageLayout::MakeImage(PixelType type) const
{
  const std::size_t spaceAxes = std::min<std::size_t>(axes.size(), kTimeAxis);
  AffineTransform3D indexToWorld;
  for (unsigned axis = 0; axis < spaceAxes; ++axis)
  {
    indexToWorld.offset[axis] = axes[axis].origin;
    for (unsigned row = 0; row < spaceAxes; ++row)
      indexToWorld.matrix(row, axis) = axes[axis].direction[row] * axes[axis].spacing;
  }

  const auto first = Geometry3D::New();
  first->SetIndexToWorldTransform(indexToWorld);
  if (axes.size() > kTimeAxis && axes[kTimeAxis].spacing > 0)
    first->SetTimeBounds({axes[kTimeAxis].origin, axes[kTimeAxis].origin + axes[kTimeAxis].spacing});

  std::vector<unsigned> extents;
  for (const Axis& axis : axes)
    extents.push_back(axis.extent);

  const auto image = Image::New();
  image->Initialize(type, extents);
  const auto geometry = TimeSlicedGeometry::New();
  geometry->InitializeEvenlyTimed(first, image->GetTimeSteps());
  image->SetGeometry(geometry);
  return image;
}

} // namespace vesk
