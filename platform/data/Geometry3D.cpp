#include "platform/data/Geometry3D.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

/// Where shrinking stops. At 0 the axes would lose their directions, and the object could never grow again.
constexpr double kSmallestExtentMM = 1e-6;

/// Far outside any image, yet safe to convert to an integer.
constexpr double kFarthestIndex = 1e15;

} // namespace

Geometry3D::Pointer Geometry3D::Clone() const
{
  return static_cast<Geometry3D*>(InternalClone().GetPointer());
}

itk::LightObject::Pointer Geometry3D::InternalClone() const
{
  const itk::LightObject::Pointer another = CreateAnother();
  auto& clone = static_cast<Geometry3D&>(*another);
  clone.m_IndexToWorld = m_IndexToWorld;
  clone.m_WorldToIndex = m_WorldToIndex;
  clone.m_BoundingBox = m_BoundingBox;
  clone.m_TimeBounds = m_TimeBounds;
  clone.m_ImageGeometry = m_ImageGeometry;
  return another;
}

void Geometry3D::Initialize()
{
  SetIdentity();
  SetBoundingBox(UnitBox());
  SetTimeBounds(kAllTime);
  SetImageGeometry(false);
}

void Geometry3D::SetIndexToWorldTransform(const AffineTransform3D& transform)
{
  if (!transform.IsInvertible())
    VESK_THROW("The index-to-world transform must be finite and invertible.");
  if (transform == m_IndexToWorld)
    return;
  m_WorldToIndex = transform.GetInverse();
  m_IndexToWorld = transform;
  Modified();
}

void Geometry3D::SetOrigin(const Point3D& origin)
{
  SetIndexToWorldTransform({m_IndexToWorld.matrix, origin.GetVectorFromOrigin()});
}

Vector3D Geometry3D::GetSpacing() const
{
  const auto length = [this](unsigned axis) { return Column(m_IndexToWorld.matrix, axis).GetNorm(); };
  return MakeVector(length(0), length(1), length(2));
}

void Geometry3D::SetSpacing(const Vector3D& spacing)
{
  if (!(spacing[0] > 0 && spacing[1] > 0 && spacing[2] > 0))
    VESK_THROW("The spacing must be positive, but is " << spacing << ".");

  const Matrix3D direction = GetDirection();
  const auto step = [&](unsigned axis) { return Column(direction, axis) * spacing[axis]; };
  SetIndexToWorldTransform({MatrixFromColumns(step(0), step(1), step(2)), m_IndexToWorld.offset});
}

Matrix3D Geometry3D::GetDirection() const
{
  const Vector3D spacing = GetSpacing();
  const auto unit = [&](unsigned axis) { return Column(m_IndexToWorld.matrix, axis) / spacing[axis]; };
  return MatrixFromColumns(unit(0), unit(1), unit(2));
}

Point3D Geometry3D::VoxelToWorld(const Index3D& voxel) const
{
  return IndexToWorld(MakePoint(voxel[0], voxel[1], voxel[2]));
}

Index3D Geometry3D::WorldToVoxel(const Point3D& world) const
{
  const Point3D index = WorldToIndex(world);
  Index3D voxel;
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    // fmin and fmax also send NaN far outside.
    const double nearest = std::fmax(-kFarthestIndex, std::fmin(std::floor(index[axis] + 0.5), kFarthestIndex));
    voxel[axis] = static_cast<Index3D::IndexValueType>(nearest);
  }
  return voxel;
}

void Geometry3D::SetBoundingBox(const BoundingBox& box)
{
  if (box == m_BoundingBox)
    return;
  m_BoundingBox = box;
  Modified();
}

void Geometry3D::SetFloatBounds(const std::array<float, 6>& bounds)
{
  SetBounds({bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]});
}

double Geometry3D::GetExtent(unsigned axis) const
{
  const BoundingBox box = GetBoundingBox();
  return box.maximum[axis] - box.minimum[axis];
}

void Geometry3D::SetExtentInMM(unsigned axis, double millimetres)
{
  Vector3D spacing = GetSpacing();
  spacing[axis] = millimetres / GetExtent(axis);
  SetSpacing(spacing);
}

Point3D Geometry3D::GetCornerPoint(bool xFront, bool yFront, bool zFront) const
{
  return GetCornerPoint((xFront ? 0u : 1u) | (yFront ? 0u : 2u) | (zFront ? 0u : 4u));
}

double Geometry3D::GetDiagonalLength() const
{
  return GetCornerPoint(0).EuclideanDistanceTo(GetCornerPoint(BoundingBox::kCorners - 1));
}

bool Geometry3D::IsInside(const Point3D& world) const
{
  const BoundingBox box = GetBoundingBox();
  if (!m_ImageGeometry)
    return box.IsInside(WorldToIndex(world));

  const Index3D voxel = WorldToVoxel(world);
  const BoundingBox centres{box.minimum, box.maximum - MakeVector(1, 1, 1)};
  return centres.IsInside(MakePoint(voxel[0], voxel[1], voxel[2]));
}

void Geometry3D::SetImageGeometry(bool imageGeometry)
{
  if (imageGeometry == m_ImageGeometry)
    return;
  m_ImageGeometry = imageGeometry;
  Modified();
}

void Geometry3D::SetTimeBounds(const TimeBounds& bounds)
{
  if (bounds == m_TimeBounds)
    return;
  m_TimeBounds = bounds;
  Modified();
}

void Geometry3D::ExecuteOperation(Operation* operation)
{
  const auto* scale = dynamic_cast<const PointOperation*>(operation);
  if (!scale || scale->GetOperationType() != OpSCALE)
    return;

  Vector3D spacing = GetSpacing();
  for (unsigned axis = 0; axis < 3; ++axis)
    if (GetExtent(axis) > 0)
      spacing[axis] = std::max(GetExtentInMM(axis) + 2 * scale->GetPoint()[axis], kSmallestExtentMM) / GetExtent(axis);
  SetSpacing(spacing);
}

BoundingBox Geometry3D::GetCoveredBox() const
{
  const BoundingBox box = GetBoundingBox();
  const Vector3D halfVoxel = MakeVector(0.5, 0.5, 0.5);
  return m_ImageGeometry ? BoundingBox{box.minimum - halfVoxel, box.maximum - halfVoxel} : box;
}

} // namespace vesk
