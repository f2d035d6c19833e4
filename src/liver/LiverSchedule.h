#pragma once

#include "shapesearch/SearchSchedule.h"

#include <array>

namespace vesk
{

/// Three stages fit the model alone. The others let the mesh leave it, pulled ever harder by an ever finer image.
inline constexpr std::array<SearchStage, 9> kLiverSchedule{{
  {.resolution = 4,
   .until = Termination::MaximumBelow(4.0),
   .shapeParameters = 15,
   .maximumIterations = 50,
   .consecutiveConvergence = true,
   .keepMeshPositions = false,
   .meshFollowsModel = true},
  {.resolution = 3, .until = Termination::MaximumBelow(2.0)},
  {.resolution = 3, .until = Termination::MeanBelow(2.0), .keepMeshPositions = true},
  {.resolution = 3,
   .until = Termination::MaximumBelow(0.3),
   .consecutiveConvergence = false,
   .meshFollowsModel = false,
   .springWeight = 0.25,
   .externalWeight = 0.01},
  {.resolution = 2,
   .until = Termination::MeanBelow(0.6),
   .consecutiveConvergence = true,
   .neighbourShift = 2,
   .externalWeight = 0.02},
  {.resolution = 2, .until = Termination::MaximumBelow(1.0), .externalWeight = 0.05},
  {.resolution = 2, .until = Termination::Iterations(5), .externalWeight = 0.1},
  {.resolution = 1, .until = Termination::Iterations(5)},
  {.resolution = 0, .until = Termination::Iterations(2), .externalWeight = 0.2},
}};

} // namespace vesk
