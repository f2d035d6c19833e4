#pragma once

#include <filesystem>
#include <iosfwd>

namespace vesk
{

/// Extracts all files of a zip archive into an existing directory, in their folders, replacing files of the same name.
///
/// Throws a `std::exception`, and leaves the directory's files as they were, when the archive is damaged, cut short or
/// empty, has an entry that would lie outside the directory, or has a file that cannot take the place of the one there.
void ExtractZipArchive(std::istream& archive, const std::filesystem::path& directory);

} // namespace vesk
