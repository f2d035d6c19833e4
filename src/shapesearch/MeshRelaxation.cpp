#include "shapesearch/MeshRelaxation.h"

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
      secondWing(points[edge.secondOpposite] - points[edge.first]), firstNormal(itk::CrossProduct(axis, firstWing)),
      secondNormal(itk::CrossProduct(secondWing, axis))
  {}

  /// The signed angle between the triangles' normals; 0 when they lie flat.
  double Angle() const
  {
    const double cosine = (firstNormal * secondNormal) / (firstNormal.GetNorm() * secondNormal.GetNorm());
    const double angle = std::abs(cosine) < 1.0 ? std::acos(cosine) : 0.0;
    return itk::CrossProduct(firstNormal, secondNormal) * axis < 0.0 ? -angle : angle;
  }

  /// How far the tip of a wing moves when the wing turns clockwise about the axis.
  Vector3D Swing(const Vector3D& wing, double angle) const
  {
    const Vector3D unit = axis / axis.GetNorm();
    return (unit * (unit * wing) - wing) * (1.0 - std::cos(angle)) + itk::CrossProduct(wing, unit) * std::sin(angle);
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

void Stretch(const Spring& spring, double weight, std::span<const Point3D> current, std::span<Point3D> next)
{
  const Vector3D along = current[spring.edge.second] - current[spring.edge.first];
  const double length = along.GetNorm();
  if (length == 0.0)
    return;
  const Vector3D pull = along * (0.5 * weight * (length - spring.restLength) / length);
  next[spring.edge.first] += pull;
  next[spring.edge.second] -= pull;
}

/// Turns both wings toward the rest angle, the shorter one further, and keeps the centroid of the four points.
void Bend(const Spring& spring, double weight, std::span<const Point3D> current, std::span<Point3D> next)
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
    std::cout << "Problem: Move too large!" << std::endl;
    return;
  }
  next[spring.edge.firstOpposite] += first + correction;
  next[spring.edge.secondOpposite] += second + correction;
  next[spring.edge.first] += correction;
  next[spring.edge.second] += correction;
}

} // namespace

std::vector<Point3D> Relax(std::span<const Point3D> points, std::span<const Point3D> targets,
                           std::span<const Point3D> rest, std::span<const itk::MeshEdge> edges,
                           const RelaxationSettings& settings)
{
  const std::vector<Spring> springs = MakeSprings(edges, rest);
  std::vector<Point3D> current(points.begin(), points.end());
  std::vector<Point3D> next(points.size());
  for (unsigned int step = 0; step < settings.steps; ++step)
  {
    // The pull is measured from where the point started, so it is the same in every step.
    for (std::size_t i = 0; i < points.size(); ++i)
      next[i] = current[i] + (targets[i] - points[i]) * settings.externalWeight;
    for (const Spring& spring : springs)
    {
      Stretch(spring, settings.springWeight, current, next);
      if (spring.restAngle)
        Bend(spring, settings.springWeight, current, next);
    }
    current.swap(next);
  }
  return current;
}

} // namespace vesk
