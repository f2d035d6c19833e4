#include "shapetraining/TemplateFit.h"

#include "mesh/ANNkdTree.h"
#include "platform/common/Error.h"

#include <itkImageRegionConstIteratorWithIndex.h>
#include <vnl/algo/vnl_symmetric_eigensystem.h>

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

using MaskImage = itk::Image<unsigned char, 3>;

/// The surface starts taut and moves in broad sheets, so that it does not fold on its way, and ends slack.
struct Phase
{
  int iterations;
  int pullSmoothings; ///< how often the pull toward the border is averaged among neighbours
  double tension;     ///< share of the way along the normal to the neighbours' centre
};
constexpr Phase kPhases[] = {{60, 8, 0.3}, {60, 4, 0.1}, {60, 2, 0.03}, {40, 0, 0}};

constexpr double kReach = 0.4;     // how far a point looks for the border, in mean edge lengths
constexpr double kPull = 0.5;      // share of the way to the border that it goes
constexpr double kStiffness = 0.3; // against bends that the neighbours do not share, such as the voxels' staircase
constexpr double kSpreading = 0.8; // share of the way to the neighbours' centre that it goes within the surface
constexpr int kBisections = 6;

// Of the angle between a point's normal and that of one of its triangles.
constexpr double kSmoothCosine = 0.7;
constexpr double kFoldingCosine = 0.3;

/// Calls `visit(index, position)` for each voxel other than 0.
template <class TVisit>
void ForEachVoxel(const MaskImage& mask, TVisit visit)
{
  for (itk::ImageRegionConstIteratorWithIndex voxel(&mask, mask.GetBufferedRegion()); !voxel.IsAtEnd(); ++voxel)
    if (voxel.Get())
      visit(voxel.GetIndex(), mask.TransformIndexToPhysicalPoint<double>(voxel.GetIndex()));
}

/// The solid ellipsoid with the mask's centroid and covariance, as a stretch of the unit sphere without a turn.
std::vector<Point3D> MapOntoMomentEllipsoid(std::vector<Point3D> points, const MaskImage& mask)
{
  double count = 0;
  vnl_vector_fixed<double, 3> sum(0.0);
  vnl_matrix_fixed<double, 3, 3> products(0.0);
  ForEachVoxel(mask, [&](const MaskImage::IndexType&, const Point3D& point) {
    const vnl_vector_fixed<double, 3> position(point.data());
    ++count;
    sum += position;
    products += outer_product(position, position);
  });
  if (count == 0)
    VESK_THROW_FROM("FitTemplate", "The mask is empty");

  // Along an axis of length 2a, a solid ellipsoid has the variance a² / 5.
  const auto centroid = sum / count;
  vnl_symmetric_eigensystem<double> axes((products / count - outer_product(centroid, centroid)).as_matrix());
  for (double& variance : axes.D)
    variance = std::sqrt(5 * std::max(variance, 0.0));
  const itk::Matrix<double, 3, 3> stretch(axes.recompose());

  for (Point3D& point : points)
    point = Point3D(centroid.data_block()) + stretch * point.GetVectorFromOrigin();
  return points;
}

/// The border of a mask that is not empty.
class Border
{
public:
  explicit Border(const MaskImage& mask) : m_Mask(mask)
  {
    std::vector<double> coordinates;
    ForEachVoxel(mask, [&](const MaskImage::IndexType& voxel, const Point3D& position) {
      if (!IsEnclosed(voxel))
        coordinates.insert(coordinates.end(), position.begin(), position.end());
    });
    m_BorderVoxels->SetPoints(std::move(coordinates), 3);
  }

  /// How far the point should go along its normal, within `reach` either way.
  double DistanceAlong(const Point3D& point, const Vector3D& normal, double reach) const
  {
    const bool startsInside = IsInside(point);
    const auto hasCrossed = [&](double distance) { return IsInside(point + distance * normal) != startsInside; };

    // A point outside must not simply go inward: where the ellipsoid sticks out of a bent organ, its two sides would
    // pass through each other and never stop.
    double beyond = startsInside ? reach : -reach;
    if (!hasCrossed(beyond))
      return startsInside ? reach : std::clamp((NearestVoxel(point) - point) * normal, -reach, reach);

    double before = 0;
    for (int i = 0; i < kBisections; ++i)
    {
      const double middle = (before + beyond) / 2;
      (hasCrossed(middle) ? beyond : before) = middle;
    }
    return (before + beyond) / 2;
  }

private:
  bool IsSet(const MaskImage::IndexType& voxel) const
  {
    return m_Mask.GetBufferedRegion().IsInside(voxel) && m_Mask.GetPixel(voxel);
  }

  bool IsEnclosed(const MaskImage::IndexType& voxel) const
  {
    return std::ranges::all_of(std::array{0, 1, 2}, [&](int axis) {
      MaskImage::OffsetType step{};
      step[axis] = 1;
      return IsSet(voxel - step) && IsSet(voxel + step);
    });
  }

  /// By trilinear interpolation, which puts the border halfway between voxel centres.
  bool IsInside(const Point3D& point) const
  {
    const auto position = m_Mask.TransformPhysicalPointToContinuousIndex<double>(point);
    MaskImage::IndexType first;
    double weights[3][2]; // of the lower and the upper neighbour along each axis
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      first[axis] = static_cast<itk::IndexValueType>(std::floor(position[axis]));
      for (const int upper : {0, 1})
        weights[axis][upper] = 1 - std::abs(position[axis] - static_cast<double>(first[axis] + upper));
    }

    // Most points lie well inside the grid, where the eight voxels can be read without a bounds check each.
    MaskImage::IndexType last = first;
    for (auto& index : last)
      ++index;
    const auto& region = m_Mask.GetBufferedRegion();
    const bool allInGrid = region.IsInside(first) && region.IsInside(last);
    const unsigned char* const firstVoxel = allInGrid ? &m_Mask.GetPixel(first) : nullptr;
    const auto& strides = m_Mask.GetOffsetTable();

    double occupancy = 0;
    for (unsigned int corner = 0; corner < 8; ++corner)
    {
      const unsigned int x = corner & 1, y = corner >> 1 & 1, z = corner >> 2 & 1;
      const bool isSet = firstVoxel ? firstVoxel[x + y * strides[1] + z * strides[2]] != 0
                                    : IsSet(first + MaskImage::OffsetType{{x, y, z}});
      occupancy += isSet ? weights[0][x] * weights[1][y] * weights[2][z] : 0;
    }
    return occupancy >= 0.5;
  }

  Point3D NearestVoxel(const Point3D& point) const
  {
    int nearest = 0;
    double squaredDistance = 0;
    m_BorderVoxels->Search({point.data(), 3}, 1, &nearest, &squaredDistance, 0);
    return Point3D(&m_BorderVoxels->GetCoordinates()[3 * nearest]);
  }

  const MaskImage& m_Mask;
  itk::ANNkdTree::Pointer m_BorderVoxels = itk::ANNkdTree::New();
};

/// For each point, the mean of the values at its neighbours.
std::vector<double> NeighbourMeans(const std::vector<double>& values, const std::vector<Triangle>& triangles)
{
  std::vector<double> means(values.size());
  std::vector<int> counts(values.size());
  for (const Triangle& triangle : triangles)
    for (unsigned int corner = 0; corner < 3; ++corner)
    {
      means[triangle[corner]] += values[triangle[(corner + 1) % 3]];
      ++counts[triangle[corner]];
    }
  std::ranges::transform(means, counts, means.begin(), std::divides{});
  return means;
}

/// For each point, the way to the centroid of its triangles. Large triangles pull harder, which evens out their areas.
std::vector<Vector3D> WaysToCentre(const TriangleMesh& mesh)
{
  std::vector<Vector3D> ways(mesh.points.size(), Vector3D(0.0));
  std::vector<double> areas(mesh.points.size());
  for (const Triangle& triangle : mesh.triangles)
    for (unsigned int corner = 0; corner < 3; ++corner)
    {
      const Point3D& point = mesh.points[triangle[corner]];
      const Vector3D first = mesh.points[triangle[(corner + 1) % 3]] - point;
      const Vector3D second = mesh.points[triangle[(corner + 2) % 3]] - point;
      const double area = Cross(first, second).GetNorm();
      ways[triangle[corner]] += area * (first + second) / 3;
      areas[triangle[corner]] += area;
    }
  for (std::size_t i = 0; i < ways.size(); ++i)
    if (areas[i] > 0)
      ways[i] /= areas[i];
  return ways;
}

/// For each point, 0 where the surface is smooth, rising to 1 where it is about to fold.
std::vector<double> Creases(const TriangleMesh& mesh, const std::vector<Vector3D>& normals)
{
  std::vector<double> creases(normals.size());
  for (const Triangle& triangle : mesh.triangles)
  {
    const Point3D& first = mesh.points[triangle[0]];
    Vector3D facing = Cross(mesh.points[triangle[1]] - first, mesh.points[triangle[2]] - first);
    facing.Normalize();
    for (const unsigned int point : triangle)
    {
      const double crease = (kSmoothCosine - facing * normals[point]) / (kSmoothCosine - kFoldingCosine);
      creases[point] = std::clamp(crease, creases[point], 1.0);
    }
  }
  return creases;
}

double MeanEdgeLength(const TriangleMesh& mesh)
{
  double sum = 0;
  for (const Triangle& triangle : mesh.triangles)
    for (unsigned int corner = 0; corner < 3; ++corner)
      sum += mesh.points[triangle[corner]].EuclideanDistanceTo(mesh.points[triangle[(corner + 1) % 3]]);
  return sum / (3 * mesh.triangles.size());
}

std::vector<double> PullsToBorder(const TriangleMesh& mesh, const std::vector<Vector3D>& normals, const Border& border,
                                  int smoothings)
{
  const double reach = kReach * MeanEdgeLength(mesh);
  std::vector<double> pulls(mesh.points.size());
  for (std::size_t i = 0; i < pulls.size(); ++i)
    pulls[i] = kPull * border.DistanceAlong(mesh.points[i], normals[i], reach);
  for (int i = 0; i < smoothings; ++i)
    std::ranges::transform(pulls, NeighbourMeans(pulls, mesh.triangles), pulls.begin(),
                           [](double own, double others) { return (own + others) / 2; });
  return pulls;
}

void MoveTowardBorder(TriangleMesh& mesh, const Border& border, const Phase& phase)
{
  const std::vector<Vector3D> normals = PointNormals(mesh.points, mesh.triangles);
  const std::vector<double> pulls = PullsToBorder(mesh, normals, border, phase.pullSmoothings);
  const std::vector<Vector3D> ways = WaysToCentre(mesh);
  const std::vector<double> creases = Creases(mesh, normals);

  std::vector<double> bends(ways.size());
  std::ranges::transform(ways, normals, bends.begin(), std::multiplies{});
  const std::vector<double> neighbourBends = NeighbourMeans(bends, mesh.triangles);

  for (std::size_t i = 0; i < mesh.points.size(); ++i)
  {
    const double along = pulls[i] + phase.tension * bends[i] + kStiffness * (bends[i] - neighbourBends[i]);
    // A fold would turn its normals round and inflate as a second skin, so a crease is ironed out instead of pulled.
    const double ironed = std::lerp(along, kSpreading * bends[i], creases[i]);
    mesh.points[i] += ironed * normals[i] + kSpreading * (ways[i] - bends[i] * normals[i]);
  }
}

} // namespace

TriangleMesh FitTemplate(const TriangleMesh& sphere, const MaskImage& mask)
{
  TriangleMesh mesh{MapOntoMomentEllipsoid(sphere.points, mask), sphere.triangles};
  const Border border(mask);
  for (const Phase& phase : kPhases)
    for (int i = 0; i < phase.iterations; ++i)
      MoveTowardBorder(mesh, border, phase);
  return mesh;
}

} // namespace vesk
