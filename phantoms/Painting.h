#pragma once

#include "phantoms/Blob.h"

#include <itkImage.h>

#include <functional>

namespace vesk::phantoms
{

using ScanImage = itk::Image<short, 3>;
using MaskImage = itk::Image<unsigned char, 3>;

/// A grid at the origin, along the world's axes.
struct Grid
{
  itk::Size<3> size;
  Vector3D spacing; ///< millimetres
};

/// A scan of one grey value.
ScanImage::Pointer UniformScan(const Grid& grid, short value);

/// 1 where the voxel's centre is inside, and 0 elsewhere. `contains` is called from several threads.
MaskImage::Pointer MaskOf(const Grid& grid, const std::function<bool(const Point3D&)>& contains);
MaskImage::Pointer MaskOf(const Grid& grid, const Blob& blob);

/// The label of each voxel's centre. `label` is called from several threads.
MaskImage::Pointer LabelsOf(const Grid& grid, const std::function<unsigned char(const Point3D&)>& label);

/// Gives `value` to the voxels under the mask, which has the scan's grid.
void Paint(ScanImage& scan, const MaskImage& mask, short value);

/// Adds Gaussian noise, the same for the same seed: everywhere, or only under a mask.
void AddNoise(ScanImage& scan, double sigma, unsigned int seed, const MaskImage* mask = nullptr);

} // namespace vesk::phantoms
