#pragma once

#include <itkImage.h>
#include <itkImageAlgorithm.h>

namespace vesk
{

/// The region, origin, spacing and direction of an image, without its voxels.
using Grid = itk::ImageBase<3>;

/// The same voxel centres, with the axes flipped and permuted so that they run as nearly as they can along the world's
/// x, y and z, that is to the patient's left, back and head. Indices start at 0.
Grid::Pointer InPatientAxes(const Grid& grid);

/// Every `factor`-th voxel centre along each axis, from the origin on; the size is rounded down.
Grid::Pointer Subsampled(const Grid& grid, unsigned int factor);

/// Voxel centres of this spacing along the grid's axes, from its origin on, as many as its extent holds.
Grid::Pointer WithSpacing(const Grid& grid, const Grid::SpacingType& spacing);

/// The nearest voxel of the image for each voxel of the grid, and 0 outside the image. Throws for an empty grid.
itk::Image<float, 3>::Pointer Resample(const itk::Image<short, 3>& image, const Grid& grid);
itk::Image<unsigned char, 3>::Pointer Resample(const itk::Image<unsigned char, 3>& image, const Grid& grid);

/// A copy of a part of the image, which keeps its indices and its place in the world.
template <class TImage>
typename TImage::Pointer Crop(const TImage& image, const Grid::RegionType& region)
{
  auto part = TImage::New();
  part->CopyInformation(&image);
  part->SetRegions(region);
  part->Allocate();
  itk::ImageAlgorithm::Copy(&image, part.GetPointer(), region, region);
  return part;
}

} // namespace vesk
