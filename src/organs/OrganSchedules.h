#pragma once

// Like the liver's, each schedule first fits the model alone at a coarse resolution, and then lets the mesh leave it,
// pulled ever harder by an ever finer image.

#include "shapesearch/SearchSchedule.h"

#include <array>

namespace vesk
{

/// Also for the endocardium and the epicardium.
inline constexpr std::array<SearchStage, 4> kLeftVentricleSchedule{{
  {.resolution = 2,
   .until = Termination::MaximumBelow(0.8),
   .maximumIterations = 15,
   .consecutiveConvergence = false,
   .keepMeshPositions = true,
   .meshFollowsModel = true,
   .stepFactor = 0.5},
  {.resolution = 1,
   .until = Termination::MeanBelow(0.4),
   .meshFollowsModel = false,
   .neighbourShift = 2,
   .springWeight = 0.25,
   .externalWeight = 0.025},
  {.resolution = 0, .until = Termination::MeanBelow(0.2), .externalWeight = 0.05},
  {.resolution = 0, .until = Termination::Iterations(2)},
}};

inline constexpr std::array<SearchStage, 6> kRightVentricleSchedule{{
  {.resolution = 3,
   .until = Termination::Iterations(2),
   .maximumIterations = 45,
   .keepMeshPositions = false,
   .meshFollowsModel = true,
   .stepFactor = 0.5},
  {.resolution = 2,
   .until = Termination::MaximumBelow(0.65),
   .consecutiveConvergence = true,
   .keepMeshPositions = true},
  {.resolution = 2, .until = Termination::MaximumBelow(0.55), .consecutiveConvergence = false},
  {.resolution = 1,
   .until = Termination::MaximumBelow(0.4),
   .meshFollowsModel = false,
   .neighbourShift = 2,
   .springWeight = 0.25,
   .externalWeight = 0.025},
  {.resolution = 0, .until = Termination::MeanBelow(0.2), .externalWeight = 0.05},
  {.resolution = 0, .until = Termination::Iterations(2)},
}};

inline constexpr std::array<SearchStage, 5> kLungSchedule{{
  {.resolution = 2,
   .until = Termination::Iterations(4),
   .maximumIterations = 35,
   .keepMeshPositions = false,
   .meshFollowsModel = true,
   .searchHalfRange = 12,
   .stepFactor = 1.5},
  {.resolution = 2,
   .until = Termination::MaximumBelow(0.775),
   .consecutiveConvergence = true,
   .keepMeshPositions = true,
   .searchHalfRange = 6},
  {.resolution = 1,
   .until = Termination::MaximumBelow(0.675),
   .consecutiveConvergence = false,
   .meshFollowsModel = false,
   .neighbourShift = 2,
   .springWeight = 0.25,
   .externalWeight = 0.03},
  {.resolution = 0,
   .until = Termination::MeanBelow(0.175),
   .searchHalfRange = 8,
   .stepFactor = 1.0,
   .externalWeight = 0.06},
  {.resolution = 0, .until = Termination::Iterations(4), .externalWeight = 0.1},
}};

inline constexpr std::array<SearchStage, 4> kHippocampusSchedule{{
  {.resolution = 2,
   .until = Termination::MaximumBelow(0.35),
   .maximumIterations = 15,
   .consecutiveConvergence = false,
   .keepMeshPositions = true,
   .meshFollowsModel = true,
   .stepFactor = 0.5},
  {.resolution = 1,
   .until = Termination::MeanBelow(0.15),
   .meshFollowsModel = false,
   .neighbourShift = 2,
   .springWeight = 0.25,
   .externalWeight = 0.015},
  {.resolution = 0, .until = Termination::MeanBelow(0.1), .externalWeight = 0.03},
  {.resolution = 0, .until = Termination::Iterations(2)},
}};

/// It never reaches the two finest resolutions.
inline constexpr std::array<SearchStage, 3> kProstateSchedule{{
  {.resolution = 4,
   .until = Termination::MaximumBelow(0.3),
   .maximumIterations = 45,
   .consecutiveConvergence = true,
   .keepMeshPositions = false,
   .meshFollowsModel = true,
   .stepFactor = 0.125},
  {.resolution = 3,
   .until = Termination::Iterations(20),
   .keepMeshPositions = true,
   .meshFollowsModel = false,
   .springWeight = 0.25,
   .externalWeight = 0.01},
  {.resolution = 2, .until = Termination::Iterations(20), .neighbourShift = 2, .externalWeight = 0.02},
}};

} // namespace vesk
