#pragma once

#include "platform/data/DataNode.h"

/// The values of a curve node's "VisualizationMode". With any other value no point is shown, and none can be grabbed.
namespace vesk::CurveVisualization
{

inline constexpr const char* kProperty = "VisualizationMode";

/// The default. Slice views mark where the curves cross them, and only the selected point is shown and can be grabbed.
inline constexpr int kCrossings = 0;

/// The points of the interaction curve are shown, and a press selects one.
inline constexpr int kEditing = 1;

inline int ModeOf(const DataNode& node, const BaseRenderer* renderer)
{
  return renderer ? node.GetIntProperty(kProperty, renderer).value_or(kCrossings) : kCrossings;
}

} // namespace vesk::CurveVisualization
