#pragma once

#include "phantoms/Painting.h"

namespace vesk::phantoms
{

/// A CT of the lower chest and the upper abdomen, 336 × 288 × 256 mm, with the truth about its organs.
///
/// It has what the liver's automatic placement relies on: the head at high z, a closed ring of bone, lungs that taper
/// toward their base, a liver at low x and low y whose dome rises into the right lung, fat round it, and noise.
struct Torso
{
  ScanImage::Pointer ct; ///< Hounsfield units
  MaskImage::Pointer liver;
  MaskImage::Pointer leftLung;
  MaskImage::Pointer rightLung;
};

struct TorsoOptions
{
  itk::Size<3> size{{224, 192, 128}}; ///< voxels; the field of view stays the same
  bool lungs = true;
  bool bone = true;
  bool bump = false; ///< a knob on the liver, of a kind that no varying liver has
};

/// Its liver is the ellipsoid with the centre (115, 120, 115) and the semi-axes (75, 60, 55).
Torso PlainTorso(const TorsoOptions& options = {});

/// One patient of a population. The liver is lopsided, and varies as `Blob::Varied` says; the lungs vary in size.
Torso VaryingTorso(unsigned int seed, const TorsoOptions& options = {});

} // namespace vesk::phantoms
