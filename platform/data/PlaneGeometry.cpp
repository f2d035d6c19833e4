#include "platform/data/PlaneGeometry.h"

#include "platform/common/Error.h"

namespace vesk
{
namespace
{

Vector3D Unit(const Vector3D& vector)
{
  return vector / vector.GetNorm();
}

/// The world axis that is nearest to a right angle with `direction`.
Vector3D MostPerpendicularAxis(const Vector3D& direction)
{
  unsigned best = 0;
  for (unsigned axis = 1; axis < 3; ++axis)
    if (std::abs(direction[axis]) < std::abs(direction[best]))
      best = axis;
  return MakeVector(best == 0, best == 1, best == 2);
}

} // namespace

PlaneGeometry::Pointer PlaneGeometry::Clone() const
{
  return static_cast<PlaneGeometry*>(InternalClone().GetPointer());
}

void PlaneGeometry::InitializePlane(const Point3D& origin, const Vector3D& right, const Vector3D& up)
{
  const AffineTransform3D frame{MatrixFromColumns(right, up, Unit(itk::CrossProduct(right, up))),
                                origin.GetVectorFromOrigin()};
  if (!frame.IsInvertible())
    VESK_THROW("The directions do not define a plane.");

  SetIndexToWorldTransform(frame);
  SetBounds({0, 1, 0, 1, 0, 0});
  SetImageGeometry(false);
}

void PlaneGeometry::InitializePlane(const Point3D& origin, const Vector3D& normal)
{
  const Vector3D up = Unit(itk::CrossProduct(normal, MostPerpendicularAxis(normal)));
  InitializePlane(origin, Unit(itk::CrossProduct(up, normal)), up);
}

Vector3D PlaneGeometry::GetNormal() const
{
  const Matrix3D& axes = GetIndexToWorldTransform().matrix;
  return Unit(itk::CrossProduct(Column(axes, 0), Column(axes, 1)));
}

Point3D PlaneGeometry::Project(const Point3D& world) const
{
  return world - GetNormal() * SignedDistance(world);
}

Point2D PlaneGeometry::Map(const Point3D& world) const
{
  const Point3D index = WorldToIndex(Project(world));
  const Vector3D spacing = GetSpacing();
  return MakePoint(index[0] * spacing[0], index[1] * spacing[1]);
}

Point3D PlaneGeometry::Map(const Point2D& millimetres) const
{
  const Vector3D spacing = GetSpacing();
  return IndexToWorld(MakePoint(millimetres[0] / spacing[0], millimetres[1] / spacing[1], 0));
}

double PlaneGeometry::SignedDistance(const Point3D& world) const
{
  return GetNormal() * (world - GetOrigin());
}

} // namespace vesk
