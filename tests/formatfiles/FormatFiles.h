#pragma once

// The bytes of small files, put together without any of the readers' code.

#include <vtkSmartPointer.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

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

/// A curve model of two time steps, with curve properties and a parameter, as the curve model writer writes it.
inline constexpr std::string_view kCurveModelFile = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<curve_model_file file_version="0.1">
  <header number_of_time_steps="2">
    <coordinate_system time_step="1">
      <cs_origin x="0.150000006" y="0" z="1234.5"/>
      <cs_xaxis x="1" y="0" z="0"/>
      <cs_yaxis x="0" y="1" z="0"/>
      <cs_zaxis x="0" y="0" z="1"/>
    </coordinate_system>
  </header>
  <template curve_anchor0="0" curve_anchor1="1">
    <curve curve_closed="0">
      <starting_point x="0" y="0" z="0"/>
      <end_point x="1" y="0" z="0"/>
      <curve_segment>
        <support_point x="0.5" y="0.25" z="0"/>
      </curve_segment>
    </curve>
  </template>
  <curve_model time_step="0" curve_anchor0="0" curve_anchor1="1">
    <curve curve_closed="0">
      <starting_point x="10" y="0" z="0"/>
      <end_point x="30" y="0" z="0"/>
      <curve_segment>
        <curve_property scalar="0" delimiters="0.25">
          <curve_property scalar="4" delimiters="">
          </curve_property>
          <curve_property scalar="5" delimiters="">
          </curve_property>
        </curve_property>
        <support_point x="20" y="-5" z="0"/>
      </curve_segment>
    </curve>
  </curve_model>
  <parameter index="-1" parameter="-3"/>
</curve_model_file>)";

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
