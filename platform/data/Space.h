#pragma once

#include <itkIndex.h>
#include <itkMatrix.h>
#include <itkPoint.h>
#include <itkVector.h>

#include <array>

namespace vesk
{

using Point2D = itk::Point<double, 2>;
using Point3D = itk::Point<double, 3>;
using Vector2D = itk::Vector<double, 2>;
using Vector3D = itk::Vector<double, 3>;
using Matrix3D = itk::Matrix<double, 3, 3>;
using Index3D = itk::Index<3>;

inline Point2D MakePoint(double x, double y)
{
  return Point2D(std::array{x, y});
}

inline Point3D MakePoint(double x, double y, double z)
{
  return Point3D(std::array{x, y, z});
}

inline Vector2D MakeVector(double x, double y)
{
  return MakePoint(x, y).GetVectorFromOrigin();
}

inline Vector3D MakeVector(double x, double y, double z)
{
  return MakePoint(x, y, z).GetVectorFromOrigin();
}

Matrix3D MatrixFromColumns(const Vector3D& first, const Vector3D& second, const Vector3D& third);
Vector3D Column(const Matrix3D& matrix, unsigned column);

/// Negative for a matrix that mirrors.
double Determinant(const Matrix3D& matrix);

/// The map x -> matrix * x + offset; the identity when new.
struct AffineTransform3D
{
  Matrix3D matrix = MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1));
  Vector3D offset = MakeVector(0, 0, 0);

  /// The map that applies `matrix` and leaves `center` where it is.
  static AffineTransform3D About(const Point3D& center, const Matrix3D& matrix);

  /// Right-handed turn about the line through `center` along `axis`, which must not be zero.
  static AffineTransform3D Rotation(const Point3D& center, const Vector3D& axis, double radians);

  Point3D TransformPoint(const Point3D& point) const { return matrix * point + offset; }
  Vector3D TransformVector(const Vector3D& vector) const { return matrix * vector; }

  /// False when a number is not finite or the columns, whatever their lengths, lie in one plane.
  bool IsInvertible() const;

  /// Throws unless IsInvertible.
  AffineTransform3D GetInverse() const;

  /// The sixteen elements of the homogeneous matrix, row by row, as VTK takes them.
  std::array<double, 16> GetHomogeneousMatrix() const;

  bool operator==(const AffineTransform3D& other) const { return matrix == other.matrix && offset == other.offset; }
};

/// `second * first` applies `first`, then `second`.
AffineTransform3D operator*(const AffineTransform3D& second, const AffineTransform3D& first);

/// x min, x max, y min, y max, z min, z max.
using Bounds = std::array<double, 6>;

/// A box along the axes, faces included; the single point (0, 0, 0) when new.
struct BoundingBox
{
  static constexpr unsigned kCorners = 8;

  Point3D minimum = MakePoint(0, 0, 0);
  Point3D maximum = MakePoint(0, 0, 0);

  static BoundingBox FromBounds(const Bounds& bounds);

  /// The smallest box that holds a range of points; a new box when the range is empty.
  template <class TPoints>
  static BoundingBox Around(TPoints&& points)
  {
    BoundingBox box;
    bool first = true;
    for (const Point3D point : points)
    {
      if (first)
        box = {point, point};
      box.Include(point);
      first = false;
    }
    return box;
  }

  void Include(const Point3D& point);
  bool IsInside(const Point3D& point) const;

  Bounds GetBounds() const;
  Point3D GetCenter() const { return minimum + (maximum - minimum) / 2.0; }
  double GetDiagonalLength() const { return minimum.EuclideanDistanceTo(maximum); }

  /// Bits 0, 1 and 2 of `corner` choose the upper end of x, y and z.
  Point3D GetCorner(unsigned corner) const;

  /// The smallest box that holds the transformed corners.
  BoundingBox Transformed(const AffineTransform3D& transform) const;

  bool operator==(const BoundingBox& other) const { return minimum == other.minimum && maximum == other.maximum; }
};

} // namespace vesk
