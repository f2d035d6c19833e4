#include "platform/data/Image.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vesk
{
namespace
{

constexpr unsigned kTimeAxis = 3;

/// All in one block, so that ITK can take them as a 4-D image without a copy. Pages from calloc cost nothing until they
/// are touched, so a volume that is soon replaced by an imported one is free.
std::vector<std::shared_ptr<void>> AllocateVolumes(PixelType type, const std::vector<unsigned>& extents)
{
  std::size_t bytes = type.GetSize();
  for (const unsigned extent : extents)
    if (__builtin_mul_overflow(bytes, extent, &bytes) || bytes > static_cast<std::size_t>(PTRDIFF_MAX))
      VESK_THROW_FROM("Image", "The image is too large for any memory.");

  const std::shared_ptr<void> block(std::calloc(bytes, 1), std::free);
  if (!block)
    VESK_THROW_FROM("Image", "There is no memory for an image of " << bytes << " bytes.");

  const unsigned timeSteps = extents.size() > kTimeAxis ? extents[kTimeAxis] : 1;
  std::vector<std::shared_ptr<void>> volumes;
  for (unsigned step = 0; step < timeSteps; ++step)
    volumes.emplace_back(block, static_cast<std::byte*>(block.get()) + step * (bytes / timeSteps));
  return volumes;
}

} // namespace

void Image::Initialize(PixelType type, const std::vector<unsigned>& extents)
{
  if (extents.size() < 2 || extents.size() > kTimeAxis + 1)
    VESK_THROW("An image has 2 to 4 dimensions, not " << extents.size() << ".");
  if (std::ranges::count(extents, 0u) > 0)
    VESK_THROW("An image cannot have an extent of 0.");

  m_Volumes = AllocateVolumes(type, extents);
  m_PixelType = type;
  m_Extents = extents;
  SetGeometry(TimeSlicedGeometry::New());
}

void Image::Initialize(PixelType type, const Image& grid)
{
  grid.RequireInitialized();
  const TimeSlicedGeometry::ConstPointer geometry = grid.GetTimeSlicedGeometry();
  Initialize(type, grid.m_Extents);
  SetGeometry(geometry);
}

void Image::Initialize(PixelType type, const Geometry3D& grid)
{
  if (!grid.GetImageGeometry())
    VESK_THROW("Only an image geometry defines a grid of voxels.");

  // The first voxel is that at the box's lowest corner, which need not be index 0.
  const BoundingBox box = grid.GetBoundingBox();
  std::vector<unsigned> extents;
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const double extent = box.maximum[axis] - box.minimum[axis];
    if (box.minimum[axis] != std::round(box.minimum[axis]) || extent != std::round(extent) ||
        !(extent >= 1 && extent <= std::numeric_limits<unsigned>::max()))
      VESK_THROW("The bounds of an image geometry must be whole voxels, but are " << box.minimum << " to "
                                                                                  << box.maximum << ".");
    extents.push_back(static_cast<unsigned>(extent));
  }

  const Geometry3D::Pointer geometry = grid.Clone();
  geometry->SetOrigin(grid.IndexToWorld(box.minimum));
  Initialize(type, extents);
  SetGeometry(geometry);
}

Image::Pointer Image::Clone() const
{
  const Pointer clone = New();
  if (IsInitialized())
    clone->Initialize(m_PixelType, *this);
  for (unsigned step = 0; step < m_Volumes.size(); ++step)
    clone->SetVolume(GetVolumeData(step), step);
  return clone;
}

void Image::Graft(const itk::DataObject* image)
{
  const auto* other = dynamic_cast<const Image*>(image);
  if (!other)
    VESK_THROW("Only an image can be grafted onto an image.");

  m_PixelType = other->m_PixelType;
  m_Extents = other->m_Extents;
  m_Volumes = other->m_Volumes;
  SetGeometry(other->GetTimeSlicedGeometry());
}

Image::Pointer Image::GetTimeStepImage(unsigned timeStep) const
{
  const Pointer image = New();
  image->m_Volumes = {GetSharedVolume(timeStep)};
  image->m_PixelType = m_PixelType;
  image->m_Extents = m_Extents;
  image->m_Extents.resize(std::min(GetDimension(), kTimeAxis));
  image->SetGeometry(GetGeometry(timeStep));
  return image;
}

std::size_t Image::GetNumberOfVoxels() const
{
  return IsInitialized() ? std::size_t{GetDimension(0)} * GetDimension(1) * GetDimension(2) : 0;
}

const std::shared_ptr<void>& Image::GetSharedVolume(unsigned timeStep) const
{
  RequireInitialized();
  if (timeStep >= m_Volumes.size())
    VESK_THROW("The image has no time step " << timeStep << ".");
  return m_Volumes[timeStep];
}

void Image::SetVolume(const void* voxels, unsigned timeStep)
{
  if (!voxels)
    VESK_THROW("No voxels were given.");
  std::memmove(GetVolumeData(timeStep), voxels, GetVolumeBytes());
  Modified();
}

void Image::SetImportVolume(std::shared_ptr<void> voxels, unsigned timeStep)
{
  if (!voxels)
    VESK_THROW("No voxels were given.");
  if (voxels == GetSharedVolume(timeStep))
    return;
  m_Volumes[timeStep] = std::move(voxels);
  Modified();
}

bool Image::IsIndexInside(const Index3D& voxel) const
{
  const auto inside = [&](unsigned axis) { return voxel[axis] >= 0 && voxel[axis] < GetDimension(axis); };
  return IsInitialized() && inside(0) && inside(1) && inside(2);
}

double Image::GetPixelValue(const Index3D& voxel, unsigned timeStep) const
{
  if (!IsIndexInside(voxel))
    VESK_THROW("The voxel " << voxel << " lies outside the image.");

  double value = 0;
  VisitVoxels([&](auto voxels) { value = voxels[ComputeOffset(voxel)]; }, timeStep);
  return value;
}

std::pair<double, double> Image::ComputeScalarRange(unsigned timeStep) const
{
  std::pair<double, double> range{0, 0};
  VisitVoxels(
    [&]<class T>(std::span<const T> voxels) {
      T lowest = std::numeric_limits<T>::max();
      T highest = std::numeric_limits<T>::lowest();
      for (const T value : voxels)
        if (std::isfinite(value))
        {
          lowest = std::min(lowest, value);
          highest = std::max(highest, value);
        }
      if (lowest <= highest)
        range = {lowest, highest};
    },
    timeStep);
  return range;
}

void Image::Expand(unsigned timeSteps)
{
  RequireInitialized();
  if (timeSteps <= m_Volumes.size())
    return;

  const auto missing = static_cast<unsigned>(timeSteps - m_Volumes.size());
  const auto added = AllocateVolumes(m_PixelType, {GetDimension(0), GetDimension(1), GetDimension(2), missing});
  m_Volumes.insert(m_Volumes.end(), added.begin(), added.end());
  m_Extents = {GetDimension(0), GetDimension(1), GetDimension(2), timeSteps};
  Superclass::Expand(timeSteps);
}

void Image::Clear()
{
  m_Volumes.clear();
  m_Extents.clear();
  Superclass::Clear();
}

void Image::ConformGeometry()
{
  GetTimeSlicedGeometry()->Resize(GetDimension(kTimeAxis));
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
  {
    Geometry3D* geometry = GetGeometry(step);
    geometry->SetImageGeometry(true);
    geometry->SetBoundingBox({MakePoint(0, 0, 0), MakePoint(GetDimension(0), GetDimension(1), GetDimension(2))});
  }
}

void Image::RequireInitialized() const
{
  if (!IsInitialized())
    VESK_THROW("The image is not initialized.");
}

void Image::RequirePixelType(PixelType type) const
{
  if (type != m_PixelType)
    VESK_THROW("The pixel type is " << m_PixelType.GetItkTypeAsString() << ", not " << type.GetItkTypeAsString()
                                    << ".");
}

void Image::RefusePixelType() const
{
  VESK_THROW("The pixel type " << m_PixelType.GetItkTypeAsString() << " is not supported.");
}

} // namespace vesk
