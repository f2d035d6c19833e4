#include "platform/pipeline/BoundingObjectCutter.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesk
{
namespace
{

constexpr const char* kBoundingObjectInput = "BoundingObject";

/// In voxels. Rounding must not drop a centre that lies exactly on a face of the box.
constexpr double kIndexTolerance = 1e-6;

/// The whole indices, inside the image or not, between which the box lies.
BoundingBox IndexRangeOf(const Geometry3D& box, const Geometry3D& grid)
{
  BoundingBox range =
    box.GetBoundingBox().Transformed(grid.GetWorldToIndexTransform() * box.GetIndexToWorldTransform());
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    range.minimum[axis] = std::ceil(range.minimum[axis] - kIndexTolerance);
    range.maximum[axis] = std::floor(range.maximum[axis] + kIndexTolerance);
  }
  return range;
}

BoundingBox ClippedTo(const Image& image, BoundingBox range)
{
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    range.minimum[axis] = std::max(range.minimum[axis], 0.0);
    range.maximum[axis] = std::min(range.maximum[axis], image.GetDimension(axis) - 1.0);
  }
  return range;
}

/// Smaller than `range` only where the box lies oblique to the grid and the image cuts it, or between voxel centres.
std::optional<BoundingBox> BlockInside(const Cuboid& box, const Geometry3D& grid, const BoundingBox& range)
{
  std::optional<BoundingBox> block;
  Point3D voxel;
  for (voxel[2] = range.minimum[2]; voxel[2] <= range.maximum[2]; ++voxel[2])
    for (voxel[1] = range.minimum[1]; voxel[1] <= range.maximum[1]; ++voxel[1])
      for (voxel[0] = range.minimum[0]; voxel[0] <= range.maximum[0]; ++voxel[0])
        if (box.IsInside(grid.IndexToWorld(voxel)))
        {
          if (!block)
            block = BoundingBox{voxel, voxel};
          block->Include(voxel);
        }
  return block;
}

void CopyRows(const Image& input, const Index3D& first, unsigned timeStep, Image& crop)
{
  const std::size_t voxelBytes = input.GetPixelType().GetSize();
  const auto* from = static_cast<const std::byte*>(input.GetVolumeData(timeStep));
  auto* to = static_cast<std::byte*>(crop.GetVolumeData(timeStep));
  for (unsigned z = 0; z < crop.GetDimension(2); ++z)
    for (unsigned y = 0; y < crop.GetDimension(1); ++y)
      std::memcpy(to + crop.ComputeOffset({{0, y, z}}) * voxelBytes,
                  from + input.ComputeOffset({{first[0], first[1] + y, first[2] + z}}) * voxelBytes,
                  crop.GetDimension(0) * voxelBytes);
}

void CopyBlock(const Image& input, const BoundingBox& block, Image& crop)
{
  std::vector<unsigned> extents = input.GetDimensions();
  for (unsigned axis = 0; axis < std::min(input.GetDimension(), 3u); ++axis)
    extents[axis] = static_cast<unsigned>(block.maximum[axis] - block.minimum[axis]) + 1;
  crop.Initialize(input.GetPixelType(), extents);
  crop.SetGeometry(input.GetTimeSlicedGeometry());

  Index3D first;
  first.CopyWithRound(block.minimum);
  for (unsigned step = 0; step < input.GetTimeSteps(); ++step)
  {
    crop.GetGeometry(step)->SetOrigin(input.GetGeometry(step)->VoxelToWorld(first));
    CopyRows(input, first, step, crop);
  }
}

} // namespace

BoundingObjectCutter::BoundingObjectCutter()
{
  AddRequiredInputName(kBoundingObjectInput);
}

void BoundingObjectCutter::SetBoundingObject(const BoundingObject* object)
{
  itk::ProcessObject::SetInput(kBoundingObjectInput, const_cast<BoundingObject*>(object));
}

const BoundingObject* BoundingObjectCutter::GetBoundingObject() const
{
  return static_cast<const BoundingObject*>(itk::ProcessObject::GetInput(kBoundingObjectInput));
}

void BoundingObjectCutter::GenerateData()
{
  GetOutput()->Clear();
  const Image& input = *GetInput();
  const Geometry3D& grid = *input.GetGeometry();
  const auto box = Cuboid::New();
  box->SetGeometry(GetBoundingObject()->GetGeometry());

  const BoundingBox range = IndexRangeOf(*box->GetGeometry(), grid);
  const BoundingBox clipped = ClippedTo(input, range);
  m_Clipped = clipped != range;

  const std::optional<BoundingBox> block = BlockInside(*box, grid, clipped);
  if (!block)
    VESK_THROW("The bounding object holds no voxel of the image.");
  CopyBlock(input, *block, *GetOutput());
}

} // namespace vesk
