#pragma once

#include <filesystem>
#include <iosfwd>

namespace vesk
{

/// Extracts all files of a zip archive into an existing directory, in their folders, replacing files of the same name.
///
/// Throws a `std::exception`, and leaves the directory as it was, when the archive is damaged, cut short or empty, or
/// has an entry that would lie outside the directory.
void ExtractZipArchive(std::istream& archive, const std::filesystem::path& directory);

} // namespace vesk
