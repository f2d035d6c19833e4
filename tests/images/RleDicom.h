#pragma once

// DICOM files that GDCM has written in a transfer syntax that ITK's writer cannot: with pixels coded in RLE, or
// big-endian.

#include <cstddef>
#include <filesystem>
#include <string>

namespace vesk::test
{

/// The DICOM file at `path`, with its pixels coded in RLE.
std::string AsRle(const std::filesystem::path& path);

/// The same file with its pixels as they stand, and its elements explicit and big-endian.
std::string AsBigEndian(const std::filesystem::path& path);

/// Where the first frame's RLE header begins: its count of segments, then 15 offsets, each of 4 bytes, little-endian.
std::size_t RleHeader(const std::string& dicom);

} // namespace vesk::test
