#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace vesk
{

/// The files that WriteImageFile makes or replaces for this name: the file itself and, for a format that keeps header
/// and voxels apart (".hdr" and ".img", ".mhd" and ".raw", ".nhdr" and ".raw"), the other one.
std::vector<std::filesystem::path> FilesWrittenAs(const std::filesystem::path& image);

/// The files that ReadImageFile may read for this name: the file itself, the other file of a pair, the voxel files that
/// a MetaImage or NRRD header names, and every file of a folder. Files that are not there are listed as well.
std::vector<std::filesystem::path> FilesReadFrom(const std::filesystem::path& image);

/// The first of `written` that is one of `read`, under any name: a symbolic or a hard link counts as the file itself.
std::optional<std::filesystem::path> FindOverwritten(const std::vector<std::filesystem::path>& read,
                                                     const std::vector<std::filesystem::path>& written);

} // namespace vesk
