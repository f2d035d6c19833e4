#pragma once

// Image files as other programs write them, put together without any of the readers' code.

#include <array>
#include <string>
#include <vector>

namespace vesk::test
{

/// The bytes of `count` shorts that count up from 0.
std::string CountingShorts(unsigned count);

/// The fields that place a NIfTI-1 image, at their offsets in the header; the rest stays 0.
struct NiftiPlacement
{
  std::vector<short> extents{2, 3, 4};
  std::array<float, 3> spacing{0.5f, 0.75f, 2};
  char units = 2; ///< millimetres
  short qformCode = 0, sformCode = 0;
  std::array<float, 3> quaternion{}, offset{};
  float qfac = 1;
  std::array<float, 12> sform{};
};

/// For shorts that follow it.
std::string NiftiHeader(const NiftiPlacement& placement);

/// For 2 x 3 x 4 shorts that follow it, 0.5, 0.75 and 2 mm apart, in the patient's axes that `space` names.
std::string NrrdHeader(const char* space);

/// A file of 2 x 3 x 4 shorts whose header places no voxel in the world, or not in millimetres, and the field that a
/// refusal must name.
struct MisplacingFile
{
  std::string name;
  std::string bytes;
  std::string field;
};

/// Spacings of 0, -1, NaN, infinity and 1e30, units of metres and microns, a scaled direction, and a placement that is
/// not finite, in NIfTI, NRRD and MetaImage.
std::vector<MisplacingFile> MisplacingFiles();

} // namespace vesk::test
