#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/Image.h"

namespace vesk
{

/// How an image node is shown, in the slices and in 3-D alike.
enum class ImageStyle
{
  Grey,       ///< through its "levelwindow"
  Mask,       ///< "binary": every voxel other than 0 in the node's "color"
  LookupTable ///< a "LookupTable" with "use color" off: the table is spread over the "levelwindow"
};

ImageStyle ImageStyleOf(const DataNode& node, const BaseRenderer* renderer = nullptr);

/// The node's "color"; red when it has none, since white would pass for anatomy.
Color MaskColorOf(const DataNode& node, const BaseRenderer* renderer = nullptr);

/// Whether it has voxels of one of the eight pixel types at that step. False for null.
bool CanShow(const Image* image, unsigned timeStep = 0);

/// Whether the first volume holds integers that are all 0 or ±1, or all 0 or 255. The image must pass `CanShow`.
bool LooksLikeMask(const Image& image);

/// The soft-tissue window for what has the values of a CT, and otherwise one that holds all but the most extreme
/// values. The image must pass `CanShow`.
LevelWindow DefaultLevelWindow(const Image& image);

/// The node's "levelwindow", or else the default for its image, which must pass `CanShow`.
LevelWindow LevelWindowOf(const DataNode& node, const BaseRenderer* renderer = nullptr);

} // namespace vesk
