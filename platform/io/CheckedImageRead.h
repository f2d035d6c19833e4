#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace itk
{
class ImageIOBase;
}

namespace vesk
{

// Left to themselves, ITK's NIfTI, MetaImage, NRRD and VTK readers hand out a damaged image as if it had been read. An
// image is sound when it has passed both steps.

/// `ReadImageInformation`, which throws where ITK would abort or hang, and for a file that fails its checksum or is
/// much too short for its header. Afterwards it is safe to make room for the voxels.
void ReadCheckedHeader(itk::ImageIOBase& file);

/// Where along z a slice lies, and the spacing that it states there.
struct SliceDepth
{
  double origin;
  double spacing;
};

/// ITK keeps of a legacy VTK slice ("DIMENSIONS 4 3 1") the first two numbers of its ORIGIN and SPACING, and drops the
/// third. Empty for other files, and for a slice whose header does not state them as ITK read the others.
std::optional<SliceDepth> LegacyVtkSliceDepth(const itk::ImageIOBase& file);

/// Reads the selected region into `voxels`, and throws when the file ends too early.
void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels);

} // namespace vesk
