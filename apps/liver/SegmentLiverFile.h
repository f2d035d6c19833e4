#pragma once

#include <itkImage.h>

#include <filesystem>
#include <optional>

namespace vesk
{

/// Whether both files that the liver segmentation reads are there.
bool HasLiverModel(const std::filesystem::path& directory);

/// Reads a CT file or DICOM folder, writes its liver mask and gives it back. Progress and the result go to standard
/// output, and a warning to standard error when the scan cuts the liver off. The model comes from `models` alone, or
/// else from the option directory.
///
/// Throws a message for the user, and writes nothing, when any of that fails. Before any work, it refuses a mask that
/// would replace a file that it reads, also through a link or as the second file of a format such as ".hdr" and
/// ".img", and one that cannot be written there.
itk::Image<unsigned char, 3>::Pointer SegmentLiverFile(const std::filesystem::path& ct,
                                                       const std::filesystem::path& mask,
                                                       const std::optional<std::filesystem::path>& models);

} // namespace vesk
