#include "mesh/Overlap.h"

#include "platform/common/Error.h"
#include "platform/common/Volumes.h"
#include "platform/data/Space.h"

#include <algorithm>
#include <span>

namespace vesk
{
namespace
{

using volumes::Voxels;

constexpr double kGridToleranceInVoxels = 0.05;

std::size_t Count(std::span<const unsigned char> voxels)
{
  return voxels.size() - std::ranges::count(voxels, 0);
}

} // namespace

double Dice(const itk::Image<unsigned char, 3>& first, const itk::Image<unsigned char, 3>& second)
{
  if (!HaveSameGrid(first, second))
    VESK_THROW_FROM("Dice", "The masks lie on different grids");

  const auto a = Voxels(first);
  const auto b = Voxels(second);
  std::size_t shared = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    shared += a[i] && b[i];
  return shared ? 2.0 * shared / (Count(a) + Count(b)) : 0;
}

double MaskVolume(const itk::Image<unsigned char, 3>& mask)
{
  const auto& spacing = mask.GetSpacing();
  return Count(Voxels(mask)) * spacing[0] * spacing[1] * spacing[2] * std::abs(Determinant(mask.GetDirection()));
}

bool HaveSameGrid(const itk::ImageBase<3>& first, const itk::ImageBase<3>& second)
{
  const itk::ImageRegion<3>& region = first.GetBufferedRegion();
  if (region != second.GetBufferedRegion())
    return false;

  const double tolerance = kGridToleranceInVoxels * std::ranges::min(first.GetSpacing());
  for (unsigned int corner = 0; corner < 8; ++corner)
  {
    itk::Index<3> index = region.GetIndex();
    for (unsigned int axis = 0; axis < 3; ++axis)
      index[axis] += (corner >> axis & 1) * region.GetSize(axis);
    const auto here = first.TransformIndexToPhysicalPoint<double>(index);
    if (!(here.EuclideanDistanceTo(second.TransformIndexToPhysicalPoint<double>(index)) <= tolerance))
      return false;
  }
  return true;
}

} // namespace vesk
