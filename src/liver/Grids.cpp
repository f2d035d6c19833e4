#include "liver/Grids.h"

#include "platform/common/Error.h"

#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vesk
{
namespace
{

/// For each world axis, the index axis that runs most nearly along it, in either sense.
std::array<unsigned int, 3> NearestAxes(const Grid::DirectionType& direction)
{
  using Axes = std::array<unsigned int, 3>;
  const auto agreement = [&](const Axes& axes) {
    return std::abs(direction(0, axes[0])) + std::abs(direction(1, axes[1])) + std::abs(direction(2, axes[2]));
  };

  Axes best{0, 1, 2};
  for (Axes axes = best; std::ranges::next_permutation(axes).found;)
  {
    if (agreement(axes) > agreement(best))
      best = axes;
  }
  return best;
}

template <class TOutput, class TInput>
typename TOutput::Pointer ResampleNearest(const TInput& image, const Grid& grid)
{
  if (grid.GetLargestPossibleRegion().GetNumberOfPixels() == 0)
    VESK_THROW_FROM("Resample", "The image is too small.");

  const auto filter = itk::ResampleImageFilter<TInput, TOutput>::New();
  filter->SetInput(&image);
  filter->SetInterpolator(itk::NearestNeighborInterpolateImageFunction<TInput>::New());
  filter->SetOutputParametersFromImage(&grid);
  filter->Update();
  return filter->GetOutput();
}

} // namespace

Grid::Pointer InPatientAxes(const Grid& grid)
{
  const Grid::RegionType region = grid.GetLargestPossibleRegion();
  const auto axes = NearestAxes(grid.GetDirection());

  Grid::IndexType firstVoxel = region.GetIndex();
  Grid::SizeType size;
  Grid::SpacingType spacing;
  Grid::DirectionType direction;
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    const unsigned int stored = axes[axis];
    const bool flipped = grid.GetDirection()(axis, stored) < 0;
    if (flipped)
      firstVoxel[stored] = region.GetUpperIndex()[stored];
    size[axis] = region.GetSize(stored);
    spacing[axis] = grid.GetSpacing()[stored];
    for (unsigned int row = 0; row < 3; ++row)
      direction(row, axis) = (flipped ? -1 : 1) * grid.GetDirection()(row, stored);
  }

  auto result = Grid::New();
  result->SetRegions(size);
  result->SetOrigin(grid.TransformIndexToPhysicalPoint<double>(firstVoxel));
  result->SetSpacing(spacing);
  result->SetDirection(direction);
  return result;
}

Grid::Pointer Subsampled(const Grid& grid, unsigned int factor)
{
  return WithSpacing(grid, grid.GetSpacing() * static_cast<double>(factor));
}

Grid::Pointer WithSpacing(const Grid& grid, const Grid::SpacingType& spacing)
{
  // Far below a voxel, so that an extent that is a whole multiple of the spacing is not rounded down to one voxel less.
  constexpr double kTolerance = 1e-9;
  Grid::SizeType size = grid.GetLargestPossibleRegion().GetSize();
  for (unsigned int axis = 0; axis < 3; ++axis)
    size[axis] = static_cast<Grid::SizeValueType>(
      std::floor(static_cast<double>(size[axis]) * grid.GetSpacing()[axis] / spacing[axis] + kTolerance));

  auto result = Grid::New();
  result->CopyInformation(&grid);
  result->SetRegions(size);
  result->SetSpacing(spacing);
  return result;
}

itk::Image<float, 3>::Pointer Resample(const itk::Image<short, 3>& image, const Grid& grid)
{
  return ResampleNearest<itk::Image<float, 3>>(image, grid);
}

itk::Image<unsigned char, 3>::Pointer Resample(const itk::Image<unsigned char, 3>& image, const Grid& grid)
{
  return ResampleNearest<itk::Image<unsigned char, 3>>(image, grid);
}

} // namespace vesk
