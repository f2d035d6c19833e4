#pragma once

#include "shapesearch/Termination.h"

#include <functional>
#include <optional>
#include <span>

namespace itk
{
class ShapeModelSegmentationForceEquilibriumFilter;
}

namespace vesk
{

/// One update of the search filter. A setting that is left out keeps the value that it had in the stage before.
struct SearchStage
{
  unsigned int resolution;
  Termination until;
  std::optional<unsigned int> shapeParameters = {};
  std::optional<unsigned int> maximumIterations = {};
  std::optional<bool> consecutiveConvergence = {};
  std::optional<bool> keepMeshPositions = {};
  std::optional<bool> meshFollowsModel = {};
  std::optional<int> searchHalfRange = {};
  std::optional<double> stepFactor = {};
  std::optional<unsigned int> neighbourShift = {};
  std::optional<double> springWeight = {};
  std::optional<double> externalWeight = {};
};

/// Runs the stages in turn, and calls `afterStage` with the index of each, also when the filter's abort flag has kept
/// it from iterating. Every schedule starts with the graph cut, a neighbour shift of 1 and smoothed displacements.
/// Throws "Model not set!", and whatever an update throws.
void RunSchedule(itk::ShapeModelSegmentationForceEquilibriumFilter& filter, std::span<const SearchStage> stages,
                 const std::function<void(std::size_t)>& afterStage = {});

} // namespace vesk
