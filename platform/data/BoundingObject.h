#pragma once

#include "platform/data/BaseData.h"

namespace vesk
{

/// A solid that spans -1 to 1 in index coordinates: its geometry's origin is its centre, and the spacing its half
/// extent.
class BoundingObject : public BaseData
{
public:
  VESK_CLASS(BoundingObject, BaseData);

  /// The surface counts as inside.
  virtual bool IsInside(const Point3D& world) const = 0;

  /// Takes over the centre, the axes and the extents of the geometry's box. Throws when that box is flat.
  void FitGeometry(const Geometry3D* geometry);

  void Clear() override;

protected:
  BoundingObject();

  void ConformGeometry() override;
};

class Cuboid : public BoundingObject
{
public:
  VESK_CLASS(Cuboid, BoundingObject);
  VESK_NEW();

  bool IsInside(const Point3D& world) const override;

protected:
  Cuboid() = default;
};

class Ellipsoid : public BoundingObject
{
public:
  VESK_CLASS(Ellipsoid, BoundingObject);
  VESK_NEW();

  bool IsInside(const Point3D& world) const override;

protected:
  Ellipsoid() = default;
};

} // namespace vesk
