#include "shapemodel/ModelContents.h"

#include "shapemodel/LandmarkAppearanceModel.h"
#include "shapemodel/Requirements.h"

#include <set>

namespace vesk
{
namespace
{

constexpr double kTolerance = 1e-6;

// Each level halves the image; no scan survives more.
constexpr unsigned int kMostLevels = 12;

using Neighbours = std::vector<std::set<unsigned int>>;

bool IsConnected(const Neighbours& neighbours)
{
  std::vector<bool> reached(neighbours.size());
  std::vector<unsigned int> pending{0};
  while (!pending.empty())
  {
    const unsigned int point = pending.back();
    pending.pop_back();
    if (!reached[point])
      pending.insert(pending.end(), neighbours[point].begin(), neighbours[point].end());
    reached[point] = true;
  }
  return std::ranges::count(reached, false) == 0;
}

/// On a closed surface with one winding, every edge is walked exactly once in each direction.
void ValidateTopology(const std::vector<Triangle>& triangles, unsigned int pointCount)
{
  Neighbours successors(pointCount);
  for (const Triangle& triangle : triangles)
    for (unsigned int corner = 0; corner < 3; ++corner)
    {
      const unsigned int from = triangle[corner];
      const unsigned int to = triangle[(corner + 1) % 3];
      RequireOfModel(from < pointCount && to < pointCount && from != to, "A triangle has a wrong corner");
      RequireOfModel(successors[from].insert(to).second, "The surface has no consistent winding");
    }

  for (unsigned int from = 0; from < pointCount; ++from)
    for (const unsigned int to : successors[from])
      RequireOfModel(successors[to].contains(from), "The surface is not closed");
  RequireOfModel(IsConnected(successors), "The surface is not connected");
}

void ValidateMean(const ShapeStatistics& statistics)
{
  RequireOfModel(std::abs(statistics.mean.magnitude() - 1) < kTolerance, "The mean shape does not have norm 1");

  const std::vector<Point3D> landmarks = ToLandmarks(statistics.mean);
  Vector3D sum(0.0);
  for (const Point3D& point : landmarks)
    sum += point.GetVectorFromOrigin();
  RequireOfModel(sum.GetNorm() < kTolerance, "The mean shape is not centred");
  RequireOfModel(EnclosedVolume(landmarks, statistics.triangles) > 0, "The surface's normals point inward");
}

void ValidateModes(const ShapeStatistics& statistics)
{
  const auto hasProduct = [](const vnl_vector<double>& a, const vnl_vector<double>& b, double expected) {
    return a.size() == b.size() && std::abs(dot_product(a, b) - expected) < kTolerance;
  };
  for (auto mode = statistics.modes.begin(); mode != statistics.modes.end(); ++mode)
  {
    RequireOfModel(IsPositiveAndFinite(mode->variance), "A variance is not positive");
    RequireOfModel(hasProduct(mode->component, statistics.mean, 0), "A component is not orthogonal to the mean");
    for (auto other = statistics.modes.begin(); other <= mode; ++other)
      RequireOfModel(hasProduct(mode->component, other->component, other == mode ? 1 : 0),
                     "The components are not orthonormal");
  }
}

} // namespace

std::vector<Point3D> ToLandmarks(const vnl_vector<double>& shape)
{
  std::vector<Point3D> landmarks;
  landmarks.reserve(shape.size() / 3);
  for (std::size_t i = 0; i + 2 < shape.size(); i += 3)
    landmarks.emplace_back(shape.data_block() + i);
  return landmarks;
}

void Validate(const ShapeStatistics& statistics)
{
  RequireOfModel(statistics.LandmarkCount() >= 4 && statistics.mean.size() % 3 == 0, "The mean shape has a wrong size");
  ValidateTopology(statistics.triangles, statistics.LandmarkCount());
  ValidateMean(statistics);
  ValidateModes(statistics);
}

void Validate(const Appearance& appearance)
{
  RequireOfModel(IsWithin(appearance.size(), 1, kMostLevels), "The number of resolutions is out of range");

  std::set<const itk::LandmarkAppearanceModel*> validated;
  for (const AppearanceLevel& level : appearance)
  {
    RequireOfModel(IsPositiveAndFinite(level.step), "A sampling step is not positive");
    RequireOfModel(!level.landmarks.empty() && level.landmarks.size() == appearance.front().landmarks.size(),
                   "A resolution has a wrong number of landmarks");
    for (const auto& [record, minValue, maxValue, reliability] : level.landmarks)
    {
      RequireOfModel(std::isfinite(maxValue - minValue) && minValue <= maxValue, "A landmark's value range is damaged");
      RequireOfModel(IsWithin(reliability, 0, 1), "A landmark's reliability is out of range");
      if (record && validated.insert(record.get()).second)
        record->Validate();
    }
  }
}

} // namespace vesk
