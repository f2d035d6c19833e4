#pragma once

/// What the tool that makes a lesion and the tool that corrects it have in common.

#include "platform/data/BoundingObject.h"
#include "platform/data/DataNode.h"
#include "platform/data/Image.h"
#include "tools/BoxFaces.h"

#include <string>
#include <vector>

namespace vesk::lesion
{

// The pointer properties of a lesion's node. Both images lie on the lesion's grid, and have the scan's pixel type.
constexpr const char* kBoxKey = "BoundingBox Object";
constexpr const char* kCroppedImageKey = "CroppedImage Object";
constexpr const char* kSeedsKey = "SeedsImage Object";

/// An int property: the scan's time step in which the lesion was outlined.
constexpr const char* kTimeStepKey = "Lesion time step";

/// A string property: the faces of its box at which the lesion is cut off, as "-x, +z"; empty while it lies within.
constexpr const char* kCutAtFacesKey = "Lesion cut at box faces";

/// A mask of unsigned char on the grid of `grid`: 1 in the voxels whose centres lie in a voxel of `mask` above 0. A 2-D
/// mask is one slice thick.
Image::Pointer MaskOnGrid(const Image& mask, const Image& grid);

/// Seeds of the cut's pixel type, for a homogeneous lesion of which one slice across `axis` is known. `outline` is a
/// `MaskOnGrid` of that slice's region; `diameter` is the region's longest chord, in world millimetres. All object
/// seeds lie in the `OutlineCore`. `scan` is the volume that the cut comes from, and `box` the box that it was cut to:
/// the background seeds lie on the cut's faces but where the cut ends with the scan, and on the voxels whose centres
/// lie outside the box.
///
/// Null when no object seed results. Null with a warning when all lie in the cut's two outer layers, as they do in a
/// cut of under five slices, and for an unsupported pixel type.
Image::Pointer CalculateSeeds(const Image& cut, const Image& scan, const BoundingObject& box, const Image& outline,
                              unsigned axis, const Vector3D& diameter);

enum class MaskType
{
  UnsignedChar,
  OfTheCut
};

/// The homogeneous lesion that the seeds mark in the cut: 1 inside and 0 outside. `scan`, the volume that the cut comes
/// from, tells where the cut ends with the scan, beyond which nothing is known; without it, the cut's faces are taken
/// for the lesion's surround. Null, with a warning, for an unsupported pixel type. Throws for seeds of another size.
Image::Pointer Segment(const Image& cut, const Image& seeds, MaskType maskType, const Image* scan);

/// The faces of the box at which the lesion is cut off: those where at least a quarter of the background seeds of the
/// box (on a face of the cut, or outside the box) that voxels of the mask touch hold a grey value nearer the object
/// seeds' mean than the background seeds'. Seeds that a correction drew inside the box do not count. The faces are
/// those of the box along the world's axes, in the order -x, +x, -y, +y, -z, +z.
std::vector<BoxFace> FacesThatCut(const Image& cut, const Image& seeds, const Image& mask, const BoundingObject& box);

/// "-x, +z"; empty for no face.
std::string NameFaces(const std::vector<BoxFace>& faces);

/// Stores the faces at `kCutAtFacesKey`, and warns that the lesion's measures are those of a part while there are any.
void RecordFacesThatCut(DataNode& lesion, const std::vector<BoxFace>& faces);

} // namespace vesk::lesion
