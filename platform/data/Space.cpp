#include "platform/data/Space.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

/// Three unit columns that span less volume than this are taken to lie in one plane.
constexpr double kSmallestUnitVolume = 1e-12;

} // namespace

Matrix3D MatrixFromColumns(const Vector3D& first, const Vector3D& second, const Vector3D& third)
{
  Matrix3D matrix;
  for (unsigned row = 0; row < 3; ++row)
  {
    matrix(row, 0) = first[row];
    matrix(row, 1) = second[row];
    matrix(row, 2) = third[row];
  }
  return matrix;
}

Vector3D Column(const Matrix3D& matrix, unsigned column)
{
  return MakeVector(matrix(0, column), matrix(1, column), matrix(2, column));
}

double Determinant(const Matrix3D& matrix)
{
  return itk::CrossProduct(Column(matrix, 0), Column(matrix, 1)) * Column(matrix, 2);
}

AffineTransform3D AffineTransform3D::About(const Point3D& center, const Matrix3D& matrix)
{
  return {matrix, center - matrix * center};
}

AffineTransform3D AffineTransform3D::Rotation(const Point3D& center, const Vector3D& axis, double radians)
{
  const Vector3D unit = axis / axis.GetNorm();
  const auto turn = [&](const Vector3D& vector) {
    const Vector3D along = unit * (unit * vector);
    return along + (vector - along) * std::cos(radians) + itk::CrossProduct(unit, vector) * std::sin(radians);
  };
  return About(center,
               MatrixFromColumns(turn(MakeVector(1, 0, 0)), turn(MakeVector(0, 1, 0)), turn(MakeVector(0, 0, 1))));
}

bool AffineTransform3D::IsInvertible() const
{
  const double lengths = Column(matrix, 0).GetNorm() * Column(matrix, 1).GetNorm() * Column(matrix, 2).GetNorm();
  return std::isfinite(lengths) && std::isfinite(offset.GetNorm()) &&
         std::abs(Determinant(matrix)) > kSmallestUnitVolume * lengths;
}

AffineTransform3D AffineTransform3D::GetInverse() const
{
  if (!IsInvertible())
    VESK_THROW_FROM("AffineTransform3D", "The transform is singular or not finite.");

  const double determinant = Determinant(matrix);
  AffineTransform3D inverse;
  for (unsigned row = 0; row < 3; ++row)
  {
    const Vector3D cofactors = itk::CrossProduct(Column(matrix, (row + 1) % 3), Column(matrix, (row + 2) % 3));
    for (unsigned column = 0; column < 3; ++column)
      inverse.matrix(row, column) = cofactors[column] / determinant;
  }
  inverse.offset = -(inverse.matrix * offset);
  return inverse;
}

std::array<double, 16> AffineTransform3D::GetHomogeneousMatrix() const
{
  std::array<double, 16> elements{};
  for (unsigned row = 0; row < 3; ++row)
  {
    std::copy_n(matrix[row], 3, &elements[4 * row]);
    elements[4 * row + 3] = offset[row];
  }
  elements.back() = 1;
  return elements;
}

AffineTransform3D operator*(const AffineTransform3D& second, const AffineTransform3D& first)
{
  return {second.matrix * first.matrix, second.matrix * first.offset + second.offset};
}

BoundingBox BoundingBox::FromBounds(const Bounds& bounds)
{
  return {MakePoint(bounds[0], bounds[2], bounds[4]), MakePoint(bounds[1], bounds[3], bounds[5])};
}

void BoundingBox::Include(const Point3D& point)
{
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    minimum[axis] = std::min(minimum[axis], point[axis]);
    maximum[axis] = std::max(maximum[axis], point[axis]);
  }
}

bool BoundingBox::IsInside(const Point3D& point) const
{
  const auto inside = [&](unsigned axis) { return point[axis] >= minimum[axis] && point[axis] <= maximum[axis]; };
  return inside(0) && inside(1) && inside(2);
}

Bounds BoundingBox::GetBounds() const
{
  return {minimum[0], maximum[0], minimum[1], maximum[1], minimum[2], maximum[2]};
}

Point3D BoundingBox::GetCorner(unsigned corner) const
{
  const auto end = [&](unsigned axis) { return (corner >> axis) & 1 ? maximum[axis] : minimum[axis]; };
  return MakePoint(end(0), end(1), end(2));
}

BoundingBox BoundingBox::Transformed(const AffineTransform3D& transform) const
{
  std::array<Point3D, kCorners> corners;
  for (unsigned corner = 0; corner < kCorners; ++corner)
    corners[corner] = transform.TransformPoint(GetCorner(corner));
  return Around(corners);
}

} // namespace vesk
