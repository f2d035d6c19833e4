#pragma once

#include "platform/data/Image.h"

#include <filesystem>

namespace vesk
{

/// The one DICOM series in a folder, as a volume whose slices lie where their files say, by WithoutGantryTilt. Scout
/// views and other series of a single file are passed over when there is a longer one.
///
/// Throws, naming the folder, rather than guess: when there are several series or none, when a file is damaged that may
/// be one of the slices, or when the slices are not parallel and evenly spaced, as when one is missing. A damaged file
/// whose elements before the damage name another class or series, such as the disc's directory, is passed over.
Image::Pointer ReadDicomFolder(const std::filesystem::path& folder);

} // namespace vesk
