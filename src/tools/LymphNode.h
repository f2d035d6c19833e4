#pragma once

/// A lymph node is a mask whose node also points to its surface, to the algorithm that measures that surface, and to
/// the line of its diameter. `InteractiveSurfaceTool` works on such a node.

#include "platform/data/DataStorage.h"

namespace vesk
{

class LymphNodeShapeModelAlgorithm;

namespace lymphnode
{

// Pointer properties: a node with an `InteractiveSurface`, a `LymphNodeShapeModelAlgorithm`, and a node for the line.
constexpr const char* kSurfaceNodeKey = "Surface node";
constexpr const char* kAlgorithmKey = "LymphNodeShapeModelAlgorithm object";
constexpr const char* kDiameterNodeKey = "Diameter node";

/// Makes a lymph node of a node of the storage that holds a mask. The hidden surface, which runs halfway between the
/// mask's voxels and the others, and the diameter become its children, and it gets its measures. The mask stays as it
/// is. The surface adds half a voxel at each end of the diameter, which on thick slices is much: a ball of 10 mm
/// measures about 11 mm on slices of 1 mm, but up to 15 mm on slices of 5 mm.
///
/// Call this whenever the tool is to work on the node. A lymph node keeps its corrected surface, unless its mask has
/// been changed by other means. Throws, and changes nothing, for anything but one volume with an object in it.
void Prepare(DataNode& node, DataStorage& storage);

/// Sets the float properties "volume" (millilitres) and "diameter" (millimetres), cut off after two decimals, and the
/// line in the diameter node. Logs an error when there is no pointer to that.
void ShowMeasures(DataNode& node, const LymphNodeShapeModelAlgorithm& algorithm);

} // namespace lymphnode
} // namespace vesk
