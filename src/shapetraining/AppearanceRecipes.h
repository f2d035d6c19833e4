#pragma once

// How each type of appearance model is set up and learned.

#include "shapemodel/LandmarkAppearanceModel.h"

#include <memory>

namespace vesk
{

/// What an evaluator measured at some distance from a true boundary point.
struct Observation
{
  float offset; ///< steps along the normal
  std::vector<float> features;

  /// Those within half a step count as jittered views of the boundary itself.
  bool IsOnBoundary() const { return std::abs(offset) < 0.5f; }
};

struct Sampling
{
  itk::AppearanceType type;
  float step;            ///< millimetres
  bool normalised;       ///< for the types that compare profiles
  short lowestGreyValue; ///< of the organ and its surroundings
  short highestGreyValue;
};

/// A model that has only its sampling settings, which is enough to measure with. Throws for an unknown type.
std::shared_ptr<const itk::LandmarkAppearanceModel> UntrainedModel(const Sampling& sampling);

/// A copy of the untrained model that has learned from observations both on and off the boundary.
std::shared_ptr<const itk::LandmarkAppearanceModel> TrainedModel(const itk::LandmarkAppearanceModel& untrained,
                                                                 const std::vector<Observation>& observations);

/// The value below which that share of the values lies. There must be at least one.
float Quantile(std::vector<float> values, double share);

} // namespace vesk
