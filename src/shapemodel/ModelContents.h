#pragma once

#include "mesh/TriangleMesh.h"

#include <vnl/vnl_vector.h>

#include <memory>
#include <vector>

namespace itk
{
struct LandmarkAppearanceModel;
}

namespace vesk
{

/// One way in which an organ's shape varies.
struct ShapeMode
{
  double variance = 0;          ///< positive, in the units of the mean
  vnl_vector<double> component; ///< of norm 1, orthogonal to the mean and to the other components
};

/// What a shape file holds. A shape is a vector of x, y and z of each landmark in turn.
struct ShapeStatistics
{
  /// A closed, connected surface, counter-clockwise as seen from outside.
  std::vector<Triangle> triangles;
  /// Centred on the origin, of norm 1, in patient axes (x left, y back, z up).
  vnl_vector<double> mean;
  /// Largest variance first.
  std::vector<ShapeMode> modes;

  unsigned int LandmarkCount() const { return static_cast<unsigned int>(mean.size() / 3); }
};

std::vector<Point3D> ToLandmarks(const vnl_vector<double>& shape);

/// How the image looks round one landmark at one resolution.
struct LandmarkAppearance
{
  /// Landmarks may share a record. One without a record looks for a plain bright-to-dark edge.
  std::shared_ptr<const itk::LandmarkAppearanceModel> record;
  float minValue = 0;    ///< the raw value that costs 0
  float maxValue = 1;    ///< the raw value that costs 1
  float reliability = 1; ///< in [0, 1]
};

struct AppearanceLevel
{
  double step = 1; ///< millimetres between samples along a normal
  std::vector<LandmarkAppearance> landmarks;
};

/// What an appearance file holds: one entry for each resolution, finest first.
using Appearance = std::vector<AppearanceLevel>;

/// Throw, naming the first rule that is broken, unless the contents are safe to search with.
void Validate(const ShapeStatistics& statistics);
void Validate(const Appearance& appearance);

} // namespace vesk
