#pragma once

#include "platform/data/Geometry3D.h"

#include <cmath>

namespace vesk
{

/// A sheet in world space, with 2-D coordinates in millimetres.
class Geometry2D : public Geometry3D
{
public:
  VESK_CLASS(Geometry2D, Geometry3D);

  /// The nearest point of the sheet, taken as endless.
  virtual Point3D Project(const Point3D& world) const = 0;

  /// The 2-D coordinates of the projected point.
  virtual Point2D Map(const Point3D& world) const = 0;
  virtual Point3D Map(const Point2D& millimetres) const = 0;

  /// Millimetres; positive on the side to which the normal points.
  virtual double SignedDistance(const Point3D& world) const = 0;
  double Distance(const Point3D& world) const { return std::abs(SignedDistance(world)); }

protected:
  Geometry2D() = default;
};

/// The plane through the origin that index axes 0 (right) and 1 (up) span. 2-D coordinates run along those axes from
/// the origin. A new plane is z = 0.
class PlaneGeometry : public Geometry2D
{
public:
  VESK_CLASS(PlaneGeometry, Geometry2D);
  VESK_NEW();

  Pointer Clone() const;

  /// The rectangle with a corner at `origin` and the edges `right` and `up`, with the bounds 0 to 1 along each. Throws
  /// when the edges span no plane.
  void InitializePlane(const Point3D& origin, const Vector3D& right, const Vector3D& up);

  /// Chooses two unit edges at right angles. Throws for a zero normal.
  void InitializePlane(const Point3D& origin, const Vector3D& normal);

  /// Right × up, of length 1.
  Vector3D GetNormal() const;

  Point3D Project(const Point3D& world) const override;
  Point2D Map(const Point3D& world) const override;
  Point3D Map(const Point2D& millimetres) const override;
  double SignedDistance(const Point3D& world) const override;

protected:
  PlaneGeometry() = default;
};

} // namespace vesk
