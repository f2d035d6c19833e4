#include "pca/ImageToPCADataFilter.h"

#include "platform/pipeline/ImageCast.h"

#include <vnl/algo/vnl_symmetric_eigensystem.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace vesk
{
namespace
{

using PCAItem = PCAData::PCAItem;

constexpr std::array kAxes{&PCAItem::EigenVector1, &PCAItem::EigenVector2, &PCAItem::EigenVector3};

constexpr std::array<std::array<double, 3>, 8> kCornerSigns{
  {{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}}};

/// Consecutive object voxels along x, from the first to the last, both included.
using RunVisitor = std::function<void(const Index3D& first, const Index3D& last)>;

template <class TPixel>
void ForEachRunOf(const itk::Image<TPixel, 3>& volume, const RunVisitor& visit)
{
  const itk::Size<3> size = volume.GetBufferedRegion().GetSize();
  const TPixel* row = volume.GetBufferPointer();
  const auto isObject = [](TPixel value) { return value != 0; };
  for (unsigned z = 0; z < size[2]; ++z)
    for (unsigned y = 0; y < size[1]; ++y)
    {
      const TPixel* rowEnd = row + size[0];
      for (const TPixel* first = std::find_if(row, rowEnd, isObject); first != rowEnd;)
      {
        const TPixel* end = std::find_if_not(first, rowEnd, isObject);
        visit({first - row, y, z}, {end - 1 - row, y, z});
        first = std::find_if(end, rowEnd, isObject);
      }
      row = rowEnd;
    }
}

void ForEachRun(const Image& image, unsigned timeStep, const RunVisitor& visit)
{
  AccessByItk(
    &image, [&](const auto* volume) { ForEachRunOf(*volume, visit); }, timeStep);
}

Vector3D HalfVoxel(const Image& image)
{
  return image.GetGeometry()->GetSpacing() / 2.0;
}

/// Sums over the indices of the object's voxels. They are whole numbers, and so exact for any image that fits in
/// memory.
struct IndexMoments
{
  double count = 0;
  Vector3D sum{0.0};
  vnl_matrix_fixed<double, 3, 3> sumOfProducts{0.0};

  void AddRun(const Index3D& first, const Index3D& last)
  {
    const double length = last[0] - first[0] + 1;
    const Vector3D middle = MakeVector((first[0] + last[0]) / 2.0, first[1], first[2]);
    count += length;
    sum += middle * length;
    for (unsigned i = 0; i < 3; ++i)
      for (unsigned j = 0; j < 3; ++j)
        sumOfProducts(i, j) += length * middle[i] * middle[j];
    sumOfProducts(0, 0) += length * (length * length - 1) / 12; // the run's spread about its middle
  }

  Vector3D Mean() const { return sum / count; }

  /// Σ (index − mean)(index − mean)ᵀ
  vnl_matrix<double> Scatter() const
  {
    return sumOfProducts.as_matrix() - outer_product(sum.GetVnlVector(), Mean().GetVnlVector());
  }
};

/// The sample covariance of the voxels' corners. Eight of them surround each centre, and add their own spread to it.
vnl_matrix<double> CornerCovariance(const IndexMoments& moments, const Geometry3D& geometry, const Vector3D& halfVoxel)
{
  const vnl_matrix<double> toWorld = geometry.GetIndexToWorldTransform().matrix.GetVnlMatrix().as_matrix();
  vnl_matrix<double> scatter = toWorld * moments.Scatter() * toWorld.transpose();
  for (unsigned axis = 0; axis < 3; ++axis)
    scatter(axis, axis) += moments.count * halfVoxel[axis] * halfVoxel[axis];

  constexpr double kCorners = kCornerSigns.size();
  return scatter * (kCorners / (kCorners * moments.count - 1));
}

void FindAxes(const vnl_matrix<double>& covariance, bool byMagnitude, PCAItem& item)
{
  const vnl_symmetric_eigensystem<double> eigensystem(covariance);
  std::array descending{2, 1, 0};
  if (byMagnitude)
    std::ranges::stable_sort(descending, std::greater(),
                             [&](int i) { return std::abs(eigensystem.get_eigenvalue(i)); });

  for (unsigned k = 0; k < 3; ++k)
  {
    item.EigenValues[k] = eigensystem.get_eigenvalue(descending[k]);
    (item.*kAxes[k]).SetVnlVector(eigensystem.get_eigenvector(descending[k]).normalize());
  }
}

/// A box around the mean whose edges run along three orthonormal axes.
class OrientedBox
{
public:
  OrientedBox(const Point3D& mean, const Matrix3D& axesInColumns)
    : m_Mean(mean), m_ToWorld(axesInColumns), m_FromWorld(axesInColumns.GetTranspose())
  {}

  void Include(const Point3D& world) { m_Box.Include(MakePoint(0, 0, 0) + m_FromWorld * (world - m_Mean)); }

  /// From the box of the voxels' centres to the box of their corners.
  void WidenBy(const Vector3D& halfVoxel)
  {
    const Vector3D margin((m_FromWorld.GetVnlMatrix().apply(std::abs) * halfVoxel.GetVnlVector()).data_block());
    m_Box = {m_Box.minimum - margin, m_Box.maximum + margin};
  }

  Vector3D Extent() const { return m_Box.maximum - m_Box.minimum; }
  Point3D LowestCorner() const { return m_Mean + m_ToWorld * m_Box.minimum.GetVectorFromOrigin(); }
  Point3D HighestCorner() const { return m_Mean + m_ToWorld * m_Box.maximum.GetVectorFromOrigin(); }

private:
  Point3D m_Mean;
  Matrix3D m_ToWorld;
  Matrix3D m_FromWorld;
  BoundingBox m_Box;
};

void FindBoxes(const Image& image, unsigned timeStep, PCAItem& item)
{
  OrientedBox world(item.Mean, Matrix3D::GetIdentity());
  OrientedBox principal(item.Mean, MatrixFromColumns(item.EigenVector1, item.EigenVector2, item.EigenVector3));
  const Geometry3D& geometry = *image.GetGeometry(timeStep);
  ForEachRun(image, timeStep, [&](const Index3D& first, const Index3D& last) {
    for (const Point3D& end : {geometry.VoxelToWorld(first), geometry.VoxelToWorld(last)})
    {
      world.Include(end);
      principal.Include(end);
    }
  });
  world.WidenBy(HalfVoxel(image));
  principal.WidenBy(HalfVoxel(image));

  item.SpatialExtent = world.Extent();
  item.BoundingBoxMinimum = world.LowestCorner();
  item.BoundingBoxMaximum = world.HighestCorner();
  item.PCASpatialExtent = principal.Extent();
  item.PCABoundingBoxMinimum = principal.LowestCorner();
  item.PCABoundingBoxMaximum = principal.HighestCorner();
}

} // namespace

void ImageToPCADataFilter::GenerateData()
{
  const Image& image = *GetInput();
  GetOutput()->Clear();
  for (unsigned timeStep = 0; timeStep < image.GetTimeSteps(); ++timeStep)
  {
    m_LastItem = Analyse(image, timeStep);
    GetOutput()->SetPCAItem(m_LastItem, timeStep);
  }
}

PCAItem ImageToPCADataFilter::Analyse(const Image& image, unsigned timeStep)
{
  IndexMoments moments;
  ForEachRun(image, timeStep, [&](const Index3D& first, const Index3D& last) { moments.AddRun(first, last); });
  if (moments.count == 0)
    return {};

  const Geometry3D& geometry = *image.GetGeometry(timeStep);
  PCAItem item;
  item.Mean = geometry.GetOrigin() + geometry.IndexToWorld(moments.Mean());
  FindAxes(CornerCovariance(moments, geometry, HalfVoxel(image)), m_SortEigenValues, item);
  OrientAxes(item, timeStep);
  FindBoxes(image, timeStep, item);
  return item;
}

void ImageToPCADataFilter::OrientAxes(PCAItem& item, unsigned timeStep)
{
  for (const auto axis : kAxes)
  {
    if ((item.*axis)[0] < 0)
      item.*axis *= -1.0;
    if (timeStep > 0 && AngleBetween(item.*axis, GetOutput()->GetPCAItem(0).*axis) > std::numbers::pi / 2)
      item.*axis *= -1.0;
  }
}

double ImageToPCADataFilter::AngleBetween(Vector3D a, Vector3D b)
{
  // Rounding can carry the cosine of opposite vectors below -1.
  return std::acos(std::clamp(a * b / (a.GetNorm() * b.GetNorm()), -1.0, 1.0));
}

auto ImageToPCADataFilter::ExtractPoints(const Image* image, unsigned timeStep) -> SamplePoints::Pointer
{
  std::vector<Index3D> voxels;
  ForEachRun(*image, timeStep, [&](const Index3D& first, const Index3D& last) {
    for (Index3D voxel = first; voxel[0] <= last[0]; ++voxel[0])
      voxels.push_back(voxel);
  });
  std::ranges::sort(voxels, std::ranges::lexicographical_compare);

  const Vector3D half = HalfVoxel(*image);
  auto points = SamplePoints::New();
  for (const Index3D& voxel : voxels)
  {
    const Point3D centre = image->GetGeometry(timeStep)->VoxelToWorld(voxel);
    for (const auto& [x, y, z] : kCornerSigns)
      points->SetPoint(points->GetNumberOfPoints(), centre + MakeVector(x * half[0], y * half[1], z * half[2]));
  }
  return points;
}

} // namespace vesk
