#include "tests/images/JpegFiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace vesk::test
{

std::string GreyJpeg(unsigned width, unsigned height, JpegCoding coding)
{
  constexpr int kQuality = 90;
  constexpr double kGround = 60, kDisc = 180, kEdgePixels = 1.5, kNoise = 10;
  std::mt19937 random(7);
  std::vector<JSAMPLE> pixels(std::size_t{width} * height);
  const double radius = 0.3 * std::min(width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
    {
      const double distance = std::hypot(x - 0.45 * width, y - 0.55 * height);
      const double grey = kGround + (kDisc - kGround) / (1 + std::exp((distance - radius) / kEdgePixels)) +
                          (static_cast<double>(random() % 21) - 10) * kNoise / 10;
      pixels[std::size_t{y} * width + x] =
        coding.flat ? *coding.flat : static_cast<JSAMPLE>(std::clamp(grey, 0.0, 255.0));
    }

  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  // Its notes, such as that a DC step above 255 makes the file no baseline one, would go to standard error.
  errors.trace_level = -1;
  jpeg_create_compress(&info);
  unsigned char* written = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &written, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = coding.colour ? 3 : 1;
  info.in_color_space = coding.colour ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kQuality, TRUE);
  if (coding.dcStep)
    info.quant_tbl_ptrs[0]->quantval[0] = static_cast<UINT16>(*coding.dcStep);
  info.arith_code = coding.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = static_cast<int>(coding.restartRows);
  if (coding.progressive)
    jpeg_simple_progression(&info);
  info.density_unit = static_cast<UINT8>(coding.densityUnit);
  info.X_density = static_cast<UINT16>(coding.xDensity);
  info.Y_density = static_cast<UINT16>(coding.yDensity);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> colours(std::size_t{width} * 3);
  while (info.next_scanline < height)
  {
    JSAMPROW row = pixels.data() + std::size_t{info.next_scanline} * width;
    if (coding.colour)
    {
      for (unsigned x = 0; x < width; ++x)
        std::fill_n(colours.begin() + 3 * std::ptrdiff_t{x}, 3, row[x]);
      row = colours.data();
    }
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const std::unique_ptr<unsigned char, void (*)(void*)> owned(written, std::free);
  return {reinterpret_cast<const char*>(written), size};
}

std::size_t ScanHeader(const std::string& jpeg, unsigned scan)
{
  std::size_t at = 0;
  for (unsigned found = 0; (at = jpeg.find("\xFF\xDA", at)) != jpeg.npos && found < scan; ++found)
    at += 2;
  if (at == jpeg.npos)
    throw std::logic_error("The picture has fewer scans.");
  return at;
}

CodedData LastScan(const std::string& jpeg)
{
  const std::size_t header = jpeg.rfind("\xFF\xDA");
  const std::size_t length =
    static_cast<unsigned char>(jpeg[header + 2]) << 8 | static_cast<unsigned char>(jpeg[header + 3]);
  return {header + 2 + length, jpeg.rfind("\xFF\xD9")};
}

} // namespace vesk::test
