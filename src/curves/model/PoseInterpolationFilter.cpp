#include "curves/model/PoseInterpolationFilter.h"

#include <itkVersor.h>

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

/// Below this share of its longest term, a sum is taken to have cancelled.
constexpr double kCancellation = 0.1;

/// The unit axis of the turn, in either sense, or 0 when there is no turn.
Vector3D TurningAxis(const Pose& start, const Pose& end)
{
  // The changes of the frame's axes are all perpendicular to the axis of the turn, so each term lies along it.
  const auto change = [&](int i) { return Widen(end.axes[i % 3]) - Widen(start.axes[i % 3]); };
  std::array<Vector3D, 3> terms;
  for (int i = 0; i < 3; ++i)
    terms[i] = itk::CrossProduct(change(i), change(i + 1));

  // The terms cancel for every turn about an axis perpendicular to the sum of the frame's axes.
  const Vector3D sum = terms[0] + terms[1] + terms[2];
  const Vector3D longest = std::ranges::max(terms, {}, &Vector3D::GetNorm);
  const Vector3D axis = sum.GetNorm() < kCancellation * longest.GetNorm() ? longest : sum;
  return axis.GetNorm() > 0 ? axis / axis.GetNorm() : axis;
}

/// In (−π, π], measured on the frame axis that reaches furthest from the axis of the turn.
double TurningAngle(const Pose& start, const Pose& end, const Vector3D& axis)
{
  const auto across = [&](const Pose& pose, int i) { return itk::CrossProduct(axis, Widen(pose.axes[i])); };
  const int widest = std::ranges::max({2, 1, 0}, {}, [&](int i) { return across(start, i).GetNorm(); });
  const Vector3D from = across(start, widest), to = across(end, widest);
  return std::atan2(itk::CrossProduct(from, to) * axis, from * to);
}

Vector3D Turned(const Vector3D& vector, const Vector3D& axis, double angle)
{
  itk::Versor<double> turn;
  turn.Set(axis, angle);
  return turn.Transform(vector);
}

} // namespace

void PoseInterpolationFilter::AddPose(float time, const CurvePoint& origin, const CurveVector& first,
                                      const CurveVector& second, const CurveVector& third)
{
  AddPose(time, {origin, {first, second, third}});
}

Pose PoseInterpolationFilter::EvaluateScrew(const Pose& start, const Pose& end, float alpha)
{
  const Vector3D shift = Widen(end.origin) - Widen(start.origin);
  const Vector3D axis = TurningAxis(start, end);
  const double angle = TurningAngle(start, end, axis);
  if (axis.GetNorm() == 0 || angle == 0)
    return {Widen(start.origin) + shift * alpha, start.axes};

  // Across the axis, the origin moves along a chord of the arc that `shift` spans. Going by way of the arc's centre
  // would lose all precision for a slight turn, whose centre is very far away.
  const Vector3D slide = axis * (axis * shift);
  const Vector3D chord =
    Turned(shift - slide, axis, (alpha - 1.0) * angle / 2) * (std::sin(alpha * angle / 2) / std::sin(angle / 2));

  Pose pose;
  pose.origin = Widen(start.origin) + chord + slide * alpha;
  for (int i = 0; i < 3; ++i)
    pose.axes[i] = Turned(Widen(start.axes[i]), axis, alpha * angle);
  return pose;
}

} // namespace vesk
