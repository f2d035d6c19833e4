#pragma once

#include "platform/data/Image.h"

#include <filesystem>

namespace vesk
{

/// The one DICOM series in a folder, as a volume whose slices lie where their files say. Series of a single file, such
/// as scout views, are passed over when there is a longer one. A tilted gantry gives a sheared geometry.
///
/// Throws, naming the folder, rather than guess: when there are several series or none, or when the slices are not
/// parallel and evenly spaced, as when one is missing.
Image::Pointer ReadDicomFolder(const std::filesystem::path& folder);

} // namespace vesk
