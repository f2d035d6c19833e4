#include "platform/io/GantryTilt.h"

#include <cmath>

namespace vesk
{
namespace
{

constexpr double kNegligiblePixels = 0.1;
constexpr double kSmallestCosineOfLean = 0.5;

/// The stack's grid, with only that part of the step between slices which runs along their normal.
Geometry3D::Pointer UprightGrid(const Geometry3D& leaning)
{
  const auto& [axes, origin] = leaning.GetIndexToWorldTransform();
  Vector3D normal = itk::CrossProduct(Column(axes, 0), Column(axes, 1));
  normal.Normalize();
  const double rise = Column(axes, 2) * normal;
  if (std::abs(rise) < kSmallestCosineOfLean * leaning.GetSpacing()[2])
    throw std::runtime_error("its slices lie beside one another, not in a stack");

  const Geometry3D::Pointer upright = leaning.Clone();
  upright->SetIndexToWorldTransform({MatrixFromColumns(Column(axes, 0), Column(axes, 1), normal * rise), origin});
  return upright;
}

/// Grows the grid by whole pixels until it holds a last slice that lies `drift` pixels aside from the first.
void Widen(Geometry3D& grid, const Vector3D& drift)
{
  BoundingBox box = grid.GetBoundingBox();
  for (const unsigned axis : {0, 1})
  {
    const double added = std::round(std::abs(drift[axis]));
    box.maximum[axis] += added;
    if (drift[axis] < 0)
      grid.Translate(Column(grid.GetIndexToWorldTransform().matrix, axis) * -added);
  }
  grid.SetBoundingBox(box);
}

template <class T>
struct Slice
{
  const T* pixels;
  long width, height;

  bool Covers(double x, double y) const { return x >= -0.5 && x < width - 0.5 && y >= -0.5 && y < height - 0.5; }

  double Pixel(long x, long y) const
  {
    return pixels[std::clamp(x, 0L, width - 1) + std::clamp(y, 0L, height - 1) * width];
  }

  T Interpolate(double x, double y) const
  {
    const auto left = static_cast<long>(std::floor(x));
    const auto top = static_cast<long>(std::floor(y));
    const auto inRow = [&](long row) { return std::lerp(Pixel(left, row), Pixel(left + 1, row), x - left); };
    const double value = std::lerp(inRow(top), inRow(top + 1), y - top);
    return static_cast<T>(std::is_integral_v<T> ? std::round(value) : value);
  }
};

template <class T>
void ShiftSlices(const Image& stack, Image& upright)
{
  const auto filling = static_cast<T>(stack.ComputeScalarRange().first);
  auto voxel = upright.GetVoxels<T>().begin();
  for (long z = 0; z < upright.GetDimension(2); ++z)
  {
    const Slice<T> slice{&stack.GetVoxels<T>()[stack.ComputeOffset({{0, 0, z}})], stack.GetDimension(0),
                         stack.GetDimension(1)};
    const Point3D first = stack.GetGeometry()->WorldToIndex(upright.GetGeometry()->VoxelToWorld({{0, 0, z}}));
    for (unsigned y = 0; y < upright.GetDimension(1); ++y)
      for (unsigned x = 0; x < upright.GetDimension(0); ++x)
        *voxel++ = slice.Covers(first[0] + x, first[1] + y) ? slice.Interpolate(first[0] + x, first[1] + y) : filling;
  }
}

} // namespace

Image::Pointer WithoutGantryTilt(const Image& stack)
{
  const Geometry3D::Pointer grid = UprightGrid(*stack.GetGeometry());
  const Vector3D drift =
    grid->WorldToIndex(stack.GetGeometry()->IndexToWorld(MakeVector(0, 0, stack.GetDimension(2) - 1.0)));

  const auto upright = Image::New();
  if (std::hypot(drift[0], drift[1]) < kNegligiblePixels)
  {
    upright->Graft(&stack);
    upright->SetGeometry(grid);
    return upright;
  }

  Widen(*grid, drift);
  upright->Initialize(stack.GetPixelType(), *grid);
  stack.VisitVoxels([&]<class T>(std::span<const T>) { ShiftSlices<T>(stack, *upright); });
  return upright;
}

} // namespace vesk
