#include "curves/data/FourPointSubdivisionCurve.h"

#include <cmath>
#include <ranges>

namespace vesk
{
namespace
{

/// Half-way between `b` and `c` on the cubic through the four points.
Point3D MiddleOfCubic(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d, double alpha)
{
  const auto spacing = [alpha](const Point3D& from, const Point3D& to) {
    return alpha == 0 ? 1.0 : std::pow(from.EuclideanDistanceTo(to), alpha);
  };
  const double middle = spacing(b, c);
  if (middle == 0)
    return b;
  // An open curve doubles its end points, so its outermost chords have no length of their own.
  const double left = a == b ? middle : spacing(a, b);
  const double right = c == d ? middle : spacing(c, d);

  const Vector3D slope = (c - b) / middle;
  const Vector3D bendAtB = (slope - (b - a) / left) / (left + middle);
  const Vector3D bendAtC = ((d - c) / right - slope) / (middle + right);
  const double weightOfB = right / middle + 0.5;
  const double weightOfC = left / middle + 0.5;
  const Vector3D bend = (bendAtB * weightOfB + bendAtC * weightOfC) / (weightOfB + weightOfC);
  return b + (c - b) / 2 - bend * (middle * middle / 4);
}

/// Given every `stride`-th point, fills in the points half-way between them.
void Subdivide(std::vector<CurvePoint>& points, std::ptrdiff_t stride, bool closed, double alpha)
{
  const std::ptrdiff_t size = std::ssize(points);
  const auto at = [&](std::ptrdiff_t i) {
    return Widen(points[closed ? (i + size) % size : std::clamp<std::ptrdiff_t>(i, 0, size - 1)]);
  };
  for (std::ptrdiff_t i = 0; i + stride / 2 < size; i += stride)
    points[i + stride / 2] = MiddleOfCubic(at(i - stride), at(i), at(i + stride), at(i + 2 * stride), alpha);
}

} // namespace

std::size_t SubdividedSize(std::size_t controlPoints, unsigned subdivisions, bool closed)
{
  return closed || controlPoints == 0 ? controlPoints << subdivisions : ((controlPoints - 1) << subdivisions) + 1;
}

void FourPointSubdivisionCurve::SetAlpha(double alpha)
{
  m_Alpha = alpha;
  InitializeSubdivisionDataStructure();
  GenerateSubdivisions(0);
}

void FourPointSubdivisionCurve::GenerateSubdivisions(unsigned timeStep)
{
  const std::size_t count = GetControlPoints()->GetSize(timeStep);
  if (count < 2)
    return;

  // Every level keeps the points of the one before, so all levels can be computed in the final array.
  const std::size_t size = SubdividedSize(count, GetNumberOfSubdivisions(), IsClosed());
  const std::size_t controlStride = std::size_t{1} << GetNumberOfSubdivisions();
  std::vector<CurvePoint>& points = CurveOfSize(timeStep, size).GetPoints()->CastToSTLContainer();

  std::size_t rank = 0;
  for (const CurvePoint& point : GetControlPoints()->GetPoints(timeStep) | std::views::values)
    points[rank++ * controlStride] = point;
  for (std::size_t stride = controlStride; stride > 1; stride /= 2)
    Subdivide(points, stride, IsClosed(), m_Alpha);

  if (GetDataMode() == Propagation)
    PropagateLabels(timeStep, controlStride);
}

} // namespace vesk
