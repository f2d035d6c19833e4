#pragma once

#include <cstddef>
#include <span>

namespace itk
{
class ImageIOBase;
}

namespace vesk
{

/// Reads the selected region into `voxels`, and throws when the file ends too early or fails its checksum. Left to
/// themselves, ITK's NIfTI, MetaImage, NRRD and VTK readers hand out such an image as if it had been read.
void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels);

} // namespace vesk
