#include "platform/data/BoundingObject.h"

namespace vesk
{
namespace
{

constexpr Bounds kUnitBounds{-1, 1, -1, 1, -1, 1};

/// In index units. It keeps a point that lies exactly on the surface inside, however its coordinates were rounded.
constexpr double kSurfaceTolerance = 1e-9;

} // namespace

BoundingObject::BoundingObject()
{
  BoundingObject::ConformGeometry();
}

void BoundingObject::FitGeometry(const Geometry3D* geometry)
{
  const auto halfEdge = [&](unsigned axis) { return geometry->GetAxisVector(axis) / 2.0; };
  const AffineTransform3D frame{MatrixFromColumns(halfEdge(0), halfEdge(1), halfEdge(2)),
                                geometry->GetCenter().GetVectorFromOrigin()};
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
    GetGeometry(step)->SetIndexToWorldTransform(frame);
  Modified();
}

void BoundingObject::Clear()
{
  Superclass::Clear();
  ConformGeometry();
}

void BoundingObject::ConformGeometry()
{
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
  {
    GetGeometry(step)->SetImageGeometry(false);
    GetGeometry(step)->SetBounds(kUnitBounds);
  }
}

bool Cuboid::IsInside(const Point3D& world) const
{
  const Point3D index = GetGeometry()->WorldToIndex(world);
  const auto inside = [&](unsigned axis) { return std::abs(index[axis]) <= 1 + kSurfaceTolerance; };
  return inside(0) && inside(1) && inside(2);
}

bool Ellipsoid::IsInside(const Point3D& world) const
{
  return GetGeometry()->WorldToIndex(world).GetVectorFromOrigin().GetNorm() <= 1 + kSurfaceTolerance;
}

} // namespace vesk
