#pragma once

// DICOM files whose pixels GDCM has coded in RLE, as ITK's writer cannot.

#include <cstddef>
#include <filesystem>
#include <string>

namespace vesk::test
{

/// The DICOM file at `path`, with its pixels coded in RLE.
std::string AsRle(const std::filesystem::path& path);

/// Where the first frame's RLE header begins: its count of segments, then 15 offsets, each of 4 bytes, little-endian.
std::size_t RleHeader(const std::string& dicom);

} // namespace vesk::test
