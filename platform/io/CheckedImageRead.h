#pragma once

#include <cstddef>
#include <span>

namespace itk
{
class ImageIOBase;
}

namespace vesk
{

/// Reads the selected region into `voxels`, and throws when the file ends too early. Left to themselves, ITK's NIfTI,
/// MetaImage, VTK and DICOM readers hand out the rest of such an image as if it had been read.
void ReadAllVoxels(itk::ImageIOBase& file, std::span<std::byte> voxels);

} // namespace vesk
