#pragma once

// DICOM files, and parts of them, that ITK's writer cannot make: pixels that GDCM has coded in RLE, JPEG-LS, JPEG 2000
// or JPEG's lossy processes, files that it has written big-endian, and an icon.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vesk::test
{

/// The DICOM file at `path`, with its pixels coded in RLE.
std::string AsRle(const std::filesystem::path& path);

/// The DICOM file at `path`, with its pixels coded in lossless JPEG-LS and in lossless JPEG 2000.
std::string AsJpegLs(const std::filesystem::path& path);
std::string AsJpeg2000(const std::filesystem::path& path);

/// A secondary capture of 3 frames of 37 × 21 pixels of 12 bits, in which a soft-edged disc with noise grows from frame
/// to frame; its pixels are uncompressed.
std::string GreyFrames();

/// These frames with the orientation of their planes (0020,0037) stated in the functional groups of each frame but
/// frame `without` (counted from 1), rather than in those that they share.
std::string WithPlaneOrientationPerFrame(const std::string& frames, unsigned without = 0);

/// The DICOM file at `path`, with its pixels coded in lossless JPEG.
std::string AsLosslessJpeg(const std::filesystem::path& path);

/// The same file with its pixels as they stand, and its elements explicit and big-endian.
std::string AsBigEndian(const std::filesystem::path& path);

/// The same file with its pixels as they stand, and its elements explicit and little-endian.
std::string AsExplicit(const std::filesystem::path& path);

/// A directory (DICOMDIR) of these files in `folder`, which must be explicit and little-endian, with names of no more
/// than 8 capitals or digits, as GDCM makes it.
std::string DicomDirectory(const std::filesystem::path& folder, const std::vector<std::string>& names);

/// A CT slice of 12-bit values, as GDCM codes it in JPEG's extended process: its frame states samples of 16 bits, as
/// GDCM writes them. `decoded` is the same slice as GDCM decodes it, uncompressed.
struct LossyJpegSlice
{
  std::string coded, decoded;
};
LossyJpegSlice ExtendedJpegSlice();

/// An icon sequence, explicit and little-endian, whose one item holds its rows, stated as `representation`; the
/// sequence and its item have lengths of their own or end with delimiters. It goes before the pixels.
std::string IconOfTwoRows(const char* representation, bool delimited = true);

/// A dose grid of 5 × 4 pixels, 2.5 by 3 mm apart, in 3 frames of 32 bits, whose pixel (x, y) of frame z holds
/// 100 z + 10 y + x; its first pixel lies at (-210.5, 140.25, 905) mm, its rows and columns run along `orientation`,
/// its frames' offsets (3004,000C) are `offsets`, and it states their number only where `counted`.
std::string RtDose(const std::string& offsets, bool counted = true,
                   const std::array<double, 6>& orientation = {1, 0, 0, 0, 1, 0});

/// Where the first frame's RLE header begins: its count of segments, then 15 offsets, each of 4 bytes, little-endian.
std::size_t RleHeader(const std::string& dicom);

} // namespace vesk::test
