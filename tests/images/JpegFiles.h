#pragma once

// JPEG pictures as libjpeg itself writes them, and the places in them that damage changes.

#include <cstddef>
#include <optional>
#include <string>

namespace vesk::test
{

struct JpegCoding
{
  bool progressive = false;
  bool arithmetic = false;  ///< arithmetic codes in place of Huffman codes
  bool colour = false;      ///< the same grey in red, green and blue, coded in YCbCr
  unsigned restartRows = 0; ///< rows of blocks between restart markers; none when 0
  /// The resolution in its JFIF header: of the aspect alone, in dots per inch or per centimetre.
  int densityUnit = 0;
  int xDensity = 1, yDensity = 1;
  /// One grey all over in place of the disc and its noise. Arithmetic codes pack such a picture, whatever its size,
  /// into a few bytes.
  std::optional<unsigned char> flat = std::nullopt;
  /// The quantiser's step of the DC coefficient, in place of quality 90's; one above 255 takes a table of 16 bits.
  std::optional<unsigned> dcStep = std::nullopt;
};

/// A grey picture at quality 90: a disc of grey 180 with a soft edge on a ground of 60, and noise of ±10 on both, so
/// that every block holds coded detail; or one grey all over.
std::string GreyJpeg(unsigned width, unsigned height, JpegCoding coding = {});

/// The coded data of the last scan, from the end of its header to the end marker.
struct CodedData
{
  std::size_t begin, end;
};
CodedData LastScan(const std::string& jpeg);

/// Where the header of the scan with this number, from 0, begins: at its marker.
std::size_t ScanHeader(const std::string& jpeg, unsigned scan);

} // namespace vesk::test
