#pragma once

#include "platform/data/Image.h"

#include <filesystem>

/// A torso with something in it for every tool.
namespace vesk::test::patient
{

// World millimetres in a scan that is not `Tilted`. The lesion lies in the liver, the vessel beside it.
inline const Point3D kLesionCenter = MakePoint(96, 138, 112);
inline const Point3D kVesselRoot = MakePoint(240, 144, 40);
constexpr double kLesionRadiusMM = 15;

enum class ScanKind
{
  Fine, ///< the only one with enough voxels for the liver to be placed automatically
  Coarse,
  Series,   ///< three time steps of float
  Tilted,   ///< mirrored too
  OneSlice, ///< a 2-D image through the lesion
};

/// Each call gives voxels of its own.
Image::Pointer Scan(ScanKind kind);

/// Masks on the grid of a scan of that kind.
Image::Pointer LiverMask(ScanKind kind);
Image::Pointer LesionMask(ScanKind kind);

/// Where a scan of that kind shows what an untilted one shows at `place`.
Point3D Locate(const Point3D& place, ScanKind kind);

/// Holds a model for each organ tool: of other torsos for the liver and the lungs, and of blobs for the rest. They are
/// trained at the first call.
const std::filesystem::path& ModelDirectory();

} // namespace vesk::test::patient
