#include "shapesearch/MeshRelaxation.h"

#include "platform/common/Log.h"

#include <itkMultiThreaderBase.h>

#include <cmath>
#include <iostream>
#include <optional>

namespace vesk
{
namespace
{

constexpr double kLargestCorrectionMM = 100.0;

/// An inner edge with its two triangles, seen from the edge's first point.
struct Hinge
{
  Hinge(const itk::MeshEdge& edge, std::span<const Point3D> points)
    : axis(points[edge.second] - points[edge.first]), firstWing(points[edge.firstOpposite] - points[edge.first]),
      secondWing(points[edge.secondOpposite] - points[edge.first]), firstNormal(Cross(axis, firstWing)),
      secondNormal(Cross(secondWing, axis))
  {}

  /// The signed angle between the triangles' normals; 0 when they lie flat.
  double Angle() const
  {
    const double cosine = (firstNormal * secondNormal) / (firstNormal.GetNorm() * secondNormal.GetNorm());
    const double angle = std::abs(cosine) < 1.0 ? std::acos(cosine) : 0.0;
    return Cross(firstNormal, secondNormal) * axis < 0.0 ? -angle : angle;
  }

  /// How far the tip of a wing moves when the wing turns clockwise about the axis.
  Vector3D Swing(const Vector3D& wing, double angle) const
  {
    const Vector3D unit = axis / axis.GetNorm();
    return (unit * (unit * wing) - wing) * (1.0 - std::cos(angle)) + Cross(wing, unit) * std::sin(angle);
  }

  Vector3D axis, firstWing, secondWing, firstNormal, secondNormal;
};

/// An edge with the length and the angle that it strives for.
struct Spring
{
  itk::MeshEdge edge;
  double restLength;
  std::optional<double> restAngle; ///< none on a border
};

std::vector<Spring> MakeSprings(std::span<const itk::MeshEdge> edges, std::span<const Point3D> rest)
{
  std::vector<Spring> springs;
  springs.reserve(edges.size());
  for (const itk::MeshEdge& edge : edges)
  {
    springs.push_back({edge, rest[edge.first].EuclideanDistanceTo(rest[edge.second]), std::nullopt});
    if (edge.secondOpposite != itk::MeshEdge::kNone)
      springs.back().restAngle = Hinge(edge, rest).Angle();
  }
  return springs;
}

/// What one spring does to its points in one step. It depends on the current positions alone, so the springs can work
/// it out side by side; adding it up in their order keeps the sums the same.
struct SpringMove
{
  std::optional<Vector3D> pull; ///< added to the edge's first point, taken from its second; none without length
  bool bent = false;            ///< the three below hold something
  bool tooLarge = false;        ///< the bend was left out
  Vector3D firstWing{0.0};      ///< added to the first opposite point
  Vector3D secondWing{0.0};     ///< added to the second opposite point
  Vector3D correction{0.0};     ///< added to both points of the edge
};

std::optional<Vector3D> Stretch(const Spring& spring, double weight, std::span<const Point3D> current)
{
  const Vector3D along = current[spring.edge.second] - current[spring.edge.first];
  const double length = along.GetNorm();
  if (length == 0.0)
    return std::nullopt;
  return along * (0.5 * weight * (length - spring.restLength) / length);
}

/// Turns both wings toward the rest angle, the shorter one further, and keeps the centroid of the four points.
void Bend(const Spring& spring, double weight, std::span<const Point3D> current, SpringMove& move)
{
  const Hinge hinge(spring.edge, current);
  const double turn = weight * (hinge.Angle() - *spring.restAngle);
  const double firstHeight = hinge.firstNormal.GetNorm();
  const double secondHeight = hinge.secondNormal.GetNorm();
  const Vector3D first = hinge.Swing(hinge.firstWing, -turn * secondHeight / (firstHeight + secondHeight));
  const Vector3D second = hinge.Swing(hinge.secondWing, turn * firstHeight / (firstHeight + secondHeight));

  const Vector3D correction = (first + second) * -0.25;
  if (const double size = correction.GetNorm(); std::isnan(size) || size >= kLargestCorrectionMM)
  {
    move.tooLarge = true;
    return;
  }
  move.bent = true;
  move.firstWing = first + correction;
  move.secondWing = second + correction;
  move.correction = correction;
}

SpringMove MoveOf(const Spring& spring, double weight, std::span<const Point3D> current)
{
  SpringMove move;
  move.pull = Stretch(spring, weight, current);
  if (spring.restAngle)
    Bend(spring, weight, current, move);
  return move;
}

void Apply(const itk::MeshEdge& edge, const SpringMove& move, std::span<Point3D> next)
{
  if (move.pull)
  {
    next[edge.first] += *move.pull;
    next[edge.second] -= *move.pull;
  }
  if (!move.bent)
    return;
  next[edge.firstOpposite] += move.firstWing;
  next[edge.secondOpposite] += move.secondWing;
  next[edge.first] += move.correction;
  next[edge.second] += move.correction;
}

} // namespace

std::vector<Point3D> Relax(std::span<const Point3D> points, std::span<const Point3D> targets,
                           std::span<const Point3D> rest, std::span<const itk::MeshEdge> edges,
                           const RelaxationSettings& settings)
{
  const std::vector<Spring> springs = MakeSprings(edges, rest);
  std::vector<Point3D> current(points.begin(), points.end());
  std::vector<Point3D> next(points.size());
  std::vector<SpringMove> moves(springs.size());
  const auto threader = itk::MultiThreaderBase::New();
  std::size_t tooLarge = 0;
  for (unsigned int step = 0; step < settings.steps; ++step)
  {
    // The pull is measured from where the point started, so it is the same in every step.
    for (std::size_t i = 0; i < points.size(); ++i)
      next[i] = current[i] + (targets[i] - points[i]) * settings.externalWeight;
    threader->ParallelizeArray(
      0, springs.size(), [&](itk::SizeValueType s) { moves[s] = MoveOf(springs[s], settings.springWeight, current); },
      nullptr);
    for (std::size_t s = 0; s < springs.size(); ++s)
    {
      Apply(springs[s].edge, moves[s], next);
      tooLarge += moves[s].tooLarge;
    }
    current.swap(next);
  }
  if (settings.movesTooLarge)
    *settings.movesTooLarge += tooLarge;
  else
    ReportMovesTooLarge(tooLarge);
  return current;
}

void ReportMovesTooLarge(std::size_t count)
{
  if (count > 0)
    VESK_PRINT << "Problem: Move too large! (" << count << (count == 1 ? " bend" : " bends") << " left out)";
}

} // namespace vesk
