#pragma once

// The bytes of small files, put together without any of the readers' code.

#include <vtkSmartPointer.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

class vtkPolyData;

namespace vesk::test
{

template <class T>
std::string BytesOf(T value, std::endian order = std::endian::little)
{
  const auto bytes = std::bit_cast<std::array<char, sizeof(T)>>(value);
  return order == std::endian::native ? std::string(bytes.begin(), bytes.end())
                                      : std::string(bytes.rbegin(), bytes.rend());
}

std::string DFHeader(std::array<std::uint32_t, 3> sizes, std::endian order = std::endian::little);

/// 3 x 2 x 2 pixels. Pixel m is (3m, -4m), but the last is (4000, 4000).
std::string SmallDFFile(std::endian order = std::endian::little);

/// Each pixel is 1000 * frame + x.
std::string RHIFile(int frames);

std::string KretzTag(std::uint16_t group, std::uint16_t element, const std::string& payload);

/// Three volumes of 2 x 3 x 4 voxels, where voxel i of volume k is 100 k + i. Only the grey one has a voxel size, of
/// half a millimetre. `lastTags` follow, and so overrule, all others.
std::string SmallKretzFile(std::uint32_t mask, const std::string& lastTags = "");

/// By default of 50 points and 96 triangles.
vtkSmartPointer<vtkPolyData> Sphere(int resolution = 8);

enum class VtpEncoding
{
  Ascii,
  RawAppended,
  CompressedBase64, ///< VTK's default
  CompressedInline,
};

std::string VtpFile(vtkPolyData* polyData, VtpEncoding encoding);
std::string Scrambled(std::string bytes, unsigned char key);

} // namespace vesk::test
