#pragma once

#include "platform/common/Object.h"
#include "platform/data/Operation.h"
#include "platform/data/Space.h"

#include <limits>

namespace vesk
{

/// Start and end in milliseconds; the start belongs to the span, the end does not.
using TimeBounds = std::array<double, 2>;

inline constexpr TimeBounds kAllTime{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

/// Where an object lies: a box in index coordinates, the map from those to world millimetres, and a span of time.
///
/// The map may rotate, mirror and shear, but is always invertible: a setter that would break this throws and changes
/// nothing. A new geometry has the identity, the bounds 0 to 1, and lasts for all time.
///
/// In an image geometry a whole index is the centre of a voxel and the bounds are 0 to size, so the space that it
/// covers starts half a voxel before the origin. Corners, centre, world box and IsInside allow for that.
class Geometry3D : public itk::Object, public OperationActor
{
public:
  VESK_CLASS(Geometry3D, itk::Object);
  VESK_NEW();

  /// An independent copy of the same class. A subclass with fields of its own overrides InternalClone.
  Pointer Clone() const;

  /// Makes the geometry like a new one.
  void Initialize();

  const AffineTransform3D& GetIndexToWorldTransform() const { return m_IndexToWorld; }
  const AffineTransform3D& GetWorldToIndexTransform() const { return m_WorldToIndex; }
  void SetIndexToWorldTransform(const AffineTransform3D& transform);
  void SetIdentity() { SetIndexToWorldTransform({}); }

  /// Moves the object through world space by `motion`.
  void Compose(const AffineTransform3D& motion) { SetIndexToWorldTransform(motion * m_IndexToWorld); }
  void Translate(const Vector3D& millimetres) { SetOrigin(GetOrigin() + millimetres); }

  /// The world position of index (0, 0, 0).
  Point3D GetOrigin() const { return MakePoint(0, 0, 0) + m_IndexToWorld.offset; }
  void SetOrigin(const Point3D& origin);

  /// Millimetres for one step along each index axis; always positive. Setting it keeps origin and directions.
  Vector3D GetSpacing() const;
  void SetSpacing(const Vector3D& spacing);

  /// The index axes as unit columns.
  Matrix3D GetDirection() const;

  Point3D IndexToWorld(const Point3D& index) const { return m_IndexToWorld.TransformPoint(index); }
  Vector3D IndexToWorld(const Vector3D& index) const { return m_IndexToWorld.TransformVector(index); }
  Point3D WorldToIndex(const Point3D& world) const { return MakePoint(0, 0, 0) + WorldToIndex(world - GetOrigin()); }
  Vector3D WorldToIndex(const Vector3D& world) const { return m_WorldToIndex.TransformVector(world); }

  Point3D VoxelToWorld(const Index3D& voxel) const;

  /// The voxel that holds the point, which may lie outside the bounds. Halves round up, as in ITK.
  Index3D WorldToVoxel(const Point3D& world) const;

  /// The bounds in index coordinates. Every other measure of the box derives from this one.
  virtual BoundingBox GetBoundingBox() const { return m_BoundingBox; }
  void SetBoundingBox(const BoundingBox& box);

  Bounds GetBounds() const { return GetBoundingBox().GetBounds(); }
  void SetBounds(const Bounds& bounds) { SetBoundingBox(BoundingBox::FromBounds(bounds)); }
  void SetFloatBounds(const std::array<float, 6>& bounds);

  /// The length of the box along an index axis, in index units.
  double GetExtent(unsigned axis) const;
  double GetExtentInMM(unsigned axis) const { return GetAxisVector(axis).GetNorm(); }

  /// Changes the spacing of that axis, and keeps origin and bounds.
  void SetExtentInMM(unsigned axis, double millimetres);

  /// One whole edge of the box, in world space.
  Vector3D GetAxisVector(unsigned axis) const { return Column(m_IndexToWorld.matrix, axis) * GetExtent(axis); }

  /// A corner in world space, numbered as in BoundingBox: corner 0, or (front, front, front), has the lowest indices.
  Point3D GetCornerPoint(unsigned corner) const { return IndexToWorld(GetCoveredBox().GetCorner(corner)); }
  Point3D GetCornerPoint(bool xFront, bool yFront, bool zFront) const;

  Point3D GetCenter() const { return IndexToWorld(GetCoveredBox().GetCenter()); }
  double GetDiagonalLength() const;

  /// The smallest box along the world axes that holds all corners.
  BoundingBox GetWorldBoundingBox() const { return GetCoveredBox().Transformed(m_IndexToWorld); }

  /// For an image geometry: whether WorldToVoxel gives a voxel of the image.
  bool IsInside(const Point3D& world) const;

  bool GetImageGeometry() const { return m_ImageGeometry; }
  void SetImageGeometry(bool imageGeometry);

  const TimeBounds& GetTimeBounds() const { return m_TimeBounds; }
  void SetTimeBounds(const TimeBounds& bounds);

  /// OpSCALE adds its point, in millimetres, to the half extents. They stay positive, and the origin stays.
  void ExecuteOperation(Operation* operation) override;

protected:
  Geometry3D() = default;

  itk::LightObject::Pointer InternalClone() const override;

private:
  static BoundingBox UnitBox() { return {MakePoint(0, 0, 0), MakePoint(1, 1, 1)}; }

  BoundingBox GetCoveredBox() const;

  AffineTransform3D m_IndexToWorld;
  AffineTransform3D m_WorldToIndex;
  BoundingBox m_BoundingBox = UnitBox();
  TimeBounds m_TimeBounds = kAllTime;
  bool m_ImageGeometry = false;
};

} // namespace vesk
