#pragma once

// What a slice view reads from, and does to, the scans in it. The top scan is the grey image that it paints last.

#include "platform/rendering/BaseRenderer.h"

#include <string>

namespace vesk
{

/// "Position (12.5, -3.0, 40.0) mm   Voxel (25, 3, 8)   Value 118", for the top one of the scans that hold the point.
/// Outside all scans, only the position.
std::string DescribePosition(const BaseRenderer& view, const Point3D& world);

/// "W 400  L 40" for the top scan; empty when there is none.
std::string DescribeLevelWindow(const BaseRenderer& view);

/// Changes the "levelwindow" of the top scan by a drag in display units: to the right widens the window, and upwards
/// raises the level. Both move in proportion to the window, and stay within its range. A fixed window is left alone.
void DragLevelWindow(const BaseRenderer& view, const Vector2D& drag);

} // namespace vesk
