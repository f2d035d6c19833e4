#pragma once

#include "phantoms/Painting.h"

#include <array>

namespace vesk::phantoms
{

/// A CT of the lower chest and the upper abdomen, 336 × 288 × 256 mm, with the truth about its organs.
///
/// It has what the liver's automatic placement relies on: the head at high z, a closed ring of bone, lungs that taper
/// toward their base, a liver at low x and low y whose dome rises into the right lung, fat round it, and noise. On
/// request it has what real abdominal scans have besides: edges blurred by partial volume, a tumour in the liver,
/// organs of nearly the liver's grey value that touch it, the grey values of a scan without contrast agent, and the
/// storage of NIfTI files.
struct Torso
{
  ScanImage::Pointer ct;    ///< Hounsfield units
  MaskImage::Pointer liver; ///< with its tumour
  MaskImage::Pointer leftLung;
  MaskImage::Pointer rightLung;
};

struct TorsoOptions
{
  itk::Size<3> size{{224, 192, 128}}; ///< voxels; the field of view stays the same
  /// Millimetres, in place of the size, which then follows from the field of view; all 0 for the size.
  std::array<double, 3> spacing{};
  bool lungs = true;
  bool bone = true;
  bool bump = false; ///< a knob on the liver, of a kind that no varying liver has

  double edgeWidth = 0;    ///< millimetres: the standard deviation of the blur that gives each edge its partial volume
  bool lesion = false;     ///< a hypodense tumour of about 90 ml in the right lobe, which counts as liver
  bool neighbour = false;  ///< a kidney-like organ of the liver's grey value against the back of its right lobe
  bool heart = false;      ///< a heart on the diaphragm, touching the left lobe
  bool unenhanced = false; ///< the grey values of a scan without contrast agent, in which the heart is nearly as dense
                           ///< as the liver
  bool flipped = false;    ///< stored with x and y reversed, as NIfTI files usually are; the world stays the same
};

/// What an ordinary scan at this spacing has: blurred edges, a heart, and in some patients a tumour or a touching
/// organ.
TorsoOptions OrdinaryScan(unsigned int seed, const std::array<double, 3>& spacing);

/// A patient whom no model has seen, as a scanner stores it: 0.8 × 0.8 × 2.5 mm, flipped, with blurred edges, a heart,
/// a tumour, a touching organ of the liver's grey value and a knob on the liver.
Torso UnseenPatient();

/// Its liver is the ellipsoid with the centre (115, 120, 115) and the semi-axes (75, 60, 55).
Torso PlainTorso(const TorsoOptions& options = {});

/// One patient of a population. The liver is lopsided, and varies as `Blob::Varied` says; the lungs vary in size.
Torso VaryingTorso(unsigned int seed, const TorsoOptions& options = {});

} // namespace vesk::phantoms
