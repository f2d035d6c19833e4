#include "phantoms/Blob.h"

#include <cmath>
#include <numbers>
#include <random>

namespace vesk::phantoms
{
namespace
{

// How far Varied() goes to either side.
constexpr double kShift = 0.08;   // of the mean semi-axis
constexpr double kTurn = 0.1;     // radians, about each axis
constexpr double kGrowth = 0.05;  // of the whole
constexpr double kStretch = 0.04; // of each axis
constexpr double kLobeHeight = 0.08;

constexpr int kVaryingLobes = 20;
constexpr double kVaryingLobeWidth = 1.0;

/// The `index`th of `count` directions that a Fibonacci spiral spreads evenly.
Vector3D SpreadDirection(int index, int count)
{
  const double z = 1 - (2 * index + 1.0) / count;
  const double longitude = 2 * std::numbers::pi * index / std::numbers::phi;
  const double radius = std::sqrt(1 - z * z);
  return MakeVector(radius * std::cos(longitude), radius * std::sin(longitude), z);
}

} // namespace

Blob::Blob(const Point3D& centre, const Vector3D& semiAxes)
  : m_Centre(centre), m_Size(std::cbrt(semiAxes[0] * semiAxes[1] * semiAxes[2]))
{
  m_ToUnitSphere.Fill(0);
  for (unsigned int axis = 0; axis < 3; ++axis)
    m_ToUnitSphere(axis, axis) = 1 / semiAxes[axis];
}

Blob Blob::With(const Lobe& lobe) const
{
  Blob blob = *this;
  blob.m_Caps.push_back({lobe.direction / lobe.direction.GetNorm(), lobe.height, std::cos(lobe.width)});
  blob.m_LargestRadius += std::max(lobe.height, 0.0);
  return blob;
}

Blob Blob::Varied(unsigned int seed) const
{
  std::mt19937 random(seed);
  const auto upTo = [&](double limit) { return std::uniform_real_distribution(-limit, limit)(random); };

  Blob blob = *this;
  const double growth = 1 + upTo(kGrowth);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    blob.m_Centre[axis] += m_Size * upTo(kShift);

    Matrix3D stretch;
    stretch.SetIdentity();
    stretch(axis, axis) = 1 / (growth * (1 + upTo(kStretch)));

    Vector3D pivot(0.0);
    pivot[axis] = 1;
    const Matrix3D turn = AffineTransform3D::Rotation(m_Centre, pivot, upTo(kTurn)).matrix;

    blob.m_ToUnitSphere = stretch * blob.m_ToUnitSphere * turn;
  }
  for (int i = 0; i < kVaryingLobes; ++i)
    blob = blob.With({SpreadDirection(i, kVaryingLobes), upTo(kLobeHeight), kVaryingLobeWidth});
  return blob;
}

bool Blob::Contains(const Point3D& point) const
{
  const Vector3D position = m_ToUnitSphere * (point - m_Centre);
  const double distance = position.GetNorm();
  if (distance == 0 || distance > m_LargestRadius)
    return distance == 0;

  const Vector3D direction = position / distance;
  double radius = 1;
  for (const Cap& cap : m_Caps)
    if (const double above = direction * cap.direction - cap.cosineOfWidth; above > 0)
      radius += cap.height * std::pow(above / (1 - cap.cosineOfWidth), 2);
  return distance <= radius;
}

} // namespace vesk::phantoms
