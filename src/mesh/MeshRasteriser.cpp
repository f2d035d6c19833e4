#include "mesh/MeshRasteriser.h"

#include "platform/common/Error.h"
#include "platform/common/Volumes.h"

#include <algorithm>
#include <cmath>

// ITK's TriangleMeshToBinaryImageFilter is not used. It leaves its buffer unset when no voxel is inside, and it joins
// the wrong corners of a triangle that has an edge beyond the last slice, which spoils the mask of an organ that the
// scan cuts off.

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;

/// Where the surface passes through a row of voxel centres.
struct Crossing
{
  std::size_t row; ///< y + z · height
  double x;
  int sense; ///< +1 or -1; entries have one sign and exits the other
};

/// The whole numbers in [low, high) that are indices of an axis with `size` voxels.
struct IndexRange
{
  IndexRange(double low, double high, std::size_t size) : begin(Clamp(low, size)), end(Clamp(high, size)) {}

  static std::size_t Clamp(double value, std::size_t size)
  {
    return static_cast<std::size_t>(std::clamp(std::ceil(value), 0.0, static_cast<double>(size)));
  }

  std::size_t begin, end;
};

/// The point between `low` and `high` whose coordinate on `axis` is `level`. Both triangles on an edge pass its ends
/// in the same order and so get the same bits, which is what keeps the surface free of leaks.
Point3D PointAtLevel(const Point3D& low, const Point3D& high, unsigned int axis, double level)
{
  return low + (high - low) * ((level - low[axis]) / (high[axis] - low[axis]));
}

/// The segment in which a triangle meets the slice `z`, directed by the triangle's winding.
std::pair<Point3D, Point3D> CutBySlice(const std::array<Point3D, 3>& corners, double z)
{
  std::pair<Point3D, Point3D> segment;
  for (std::size_t k = 0; k < 3; ++k)
  {
    const Point3D& from = corners[k];
    const Point3D& to = corners[(k + 1) % 3];
    if (from[2] <= z && z < to[2])
      segment.first = PointAtLevel(from, to, 2, z);
    else if (to[2] <= z && z < from[2])
      segment.second = PointAtLevel(to, from, 2, z);
  }
  return segment;
}

void AddCrossings(const std::array<Point3D, 3>& corners, const Mask::SizeType& size, std::vector<Crossing>& crossings)
{
  const auto [bottom, top] = std::minmax({corners[0][2], corners[1][2], corners[2][2]});
  const IndexRange slices(bottom, top, size[2]);
  for (std::size_t z = slices.begin; z < slices.end; ++z)
  {
    auto [low, high] = CutBySlice(corners, z);
    const int sense = low[1] < high[1] ? 1 : -1;
    if (sense < 0)
      std::swap(low, high);
    const IndexRange rows(low[1], high[1], size[1]);
    for (std::size_t y = rows.begin; y < rows.end; ++y)
      crossings.push_back({y + z * size[1], PointAtLevel(low, high, 1, y)[0], sense});
  }
}

/// Fills by winding number, so that a surface that overlaps itself leaves no hole. Where entries and exits do not
/// balance, the surface is open or unevenly wound, and the crossings are taken in pairs.
void FillRow(std::span<const Crossing> crossings, std::span<unsigned char> voxels)
{
  int balance = 0;
  for (const Crossing& crossing : crossings)
    balance += crossing.sense;

  int winding = 0;
  for (std::size_t i = 0; i + 1 < crossings.size(); ++i)
  {
    winding += crossings[i].sense;
    if (balance == 0 ? winding != 0 : i % 2 == 0)
    {
      const IndexRange inside(crossings[i].x, crossings[i + 1].x, voxels.size());
      std::fill(voxels.begin() + inside.begin, voxels.begin() + inside.end, 1);
    }
  }
}

/// Continuous indices, counted from the first voxel of the grid's largest region.
std::vector<Point3D> ToVoxelCoordinates(std::span<const Point3D> points, const itk::ImageBase<3>& grid)
{
  std::vector<Point3D> result;
  result.reserve(points.size());
  for (const Point3D& point : points)
  {
    Point3D& index = result.emplace_back(grid.TransformPhysicalPointToContinuousIndex<double>(point));
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      index[axis] -= grid.GetLargestPossibleRegion().GetIndex(axis);
      if (!std::isfinite(index[axis]))
        VESK_THROW_FROM("RasteriseMesh", "The mesh has a point that is not finite.");
    }
  }
  return result;
}

} // namespace

Mask::Pointer RasteriseMesh(const TriangleMesh& mesh, const itk::ImageBase<3>& grid)
{
  const Mask::SizeType size = grid.GetLargestPossibleRegion().GetSize();
  const std::vector<Point3D> points = ToVoxelCoordinates(mesh.points, grid);

  std::vector<Crossing> crossings;
  for (const auto& [a, b, c] : mesh.triangles)
    AddCrossings({points[a], points[b], points[c]}, size, crossings);
  std::ranges::sort(crossings, {}, [](const Crossing& crossing) { return std::pair(crossing.row, crossing.x); });

  auto mask = volumes::NewVolumeOn<unsigned char>(grid);
  for (auto first = crossings.begin(); first != crossings.end();)
  {
    const std::size_t row = first->row;
    const auto last = std::find_if(first, crossings.end(), [row](const Crossing& next) { return next.row != row; });
    FillRow({first, last}, {mask->GetBufferPointer() + row * size[0], size[0]});
    first = last;
  }
  return mask;
}

} // namespace vesk
