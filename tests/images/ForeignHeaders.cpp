#include "tests/images/ForeignHeaders.h"

#include "platform/common/Numbers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vesk::test
{

std::string CountingShorts(unsigned count)
{
  std::string bytes;
  for (short value = 0; value < static_cast<short>(count); ++value)
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  return bytes;
}

std::string NiftiHeader(const NiftiPlacement& placement)
{
  std::string header(352, '\0');
  const auto put = [&](std::size_t offset, const auto& value) { std::memcpy(&header[offset], &value, sizeof value); };
  put(0, 348);
  std::array<short, 8> axes{static_cast<short>(placement.extents.size()), 1, 1, 1, 1, 1, 1, 1};
  std::ranges::copy(placement.extents, axes.begin() + 1);
  put(40, axes);
  put(70, short{4}); // signed 16 bits
  put(72, short{16});
  put(76, std::array<float, 4>{placement.qfac, placement.spacing[0], placement.spacing[1], placement.spacing[2]});
  put(108, 352.0f);
  header[123] = placement.units;
  put(252, placement.qformCode);
  put(254, placement.sformCode);
  put(256, placement.quaternion);
  put(268, placement.offset);
  put(280, placement.sform);
  std::memcpy(&header[344], "n+1", 4);
  return header;
}

namespace
{

std::string NrrdFile(const std::string& fields)
{
  return "NRRD0004\ntype: short\ndimension: 3\nsizes: 2 3 4\nendian: little\nencoding: raw\n" + fields + "\n" +
         CountingShorts(24);
}

std::string MetaImageFile(const std::string& fields)
{
  return "ObjectType = Image\nNDims = 3\nDimSize = 2 3 4\n" + fields +
         "\nElementType = MET_SHORT\nElementDataFile = LOCAL\n" + CountingShorts(24);
}

/// Only the header matters to a file that is refused, so the voxels keep the machine's byte order.
std::string LegacyVtkFile(const std::string& dimensions)
{
  return "# vtk DataFile Version 3.0\nscan\nBINARY\nDATASET STRUCTURED_POINTS\n" + dimensions +
         "\nSPACING 0.5 0.75 2\nORIGIN 0 0 0\nPOINT_DATA 24\nSCALARS scalars short 1\nLOOKUP_TABLE default\n" +
         CountingShorts(24);
}

std::string NiftiFile(const NiftiPlacement& placement)
{
  return NiftiHeader(placement) + CountingShorts(24);
}

} // namespace

std::string NrrdHeader(const char* space)
{
  return VESK_TEXT("NRRD0004\ntype: short\ndimension: 3\nsizes: 2 3 4\nendian: little\nencoding: raw\nspace: "
                   << space << "\nspace directions: (0,0.5,0) (-0.75,0,0) (0,0,2)\nspace origin: (10,20,30)\n\n");
}

std::vector<MisplacingFile> MisplacingFiles()
{
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr char kMetres = 1, kMicrometres = 3;
  const std::string directions = "space: left-posterior-superior\nspace directions: ";

  return {{"zero.nii", NiftiFile({.spacing = {0, 0.75f, 2}}), "pixdim[1]"},
          {"negative.nii", NiftiFile({.spacing = {0.5f, -1, 2}}), "pixdim[2]"},
          {"nan.nii", NiftiFile({.spacing = {0.5f, 0.75f, kNaN}}), "pixdim[3]"},
          {"infinite.nii", NiftiFile({.spacing = {kInfinity, 0.75f, 2}}), "pixdim[1]"},
          {"huge.nii", NiftiFile({.spacing = {1e30f, 0.75f, 2}}), "pixdim"},
          {"metres.nii", NiftiFile({.units = kMetres}), "xyzt_units"},
          {"microns.nii", NiftiFile({.units = kMicrometres}), "xyzt_units"},
          {"qform.nii", NiftiFile({.qformCode = 1, .quaternion = {kNaN, 0, 0}}), "quatern_b"},
          {"qoffset.nii", NiftiFile({.qformCode = 1, .offset = {0, kInfinity, 0}}), "qoffset_y"},
          {"sform.nii", NiftiFile({.sformCode = 1, .sform = {kNaN, 0, 0, 0, 0, 0.75f, 0, 0, 0, 0, 2, 0}}), "srow_x[0]"},
          {"spacings.nrrd", NrrdFile("spacings: 0.5 nan 2\n"), "spacings"},
          {"zero.nrrd", NrrdFile("spacings: 0.5 0 2\n"), "spacings"},
          {"nan.nrrd", NrrdFile(directions + "(0.5,0,0) (0,nan,0) (0,0,2)\n"), "space directions"},
          {"flat.nrrd", NrrdFile(directions + "(0.5,0,0) (0,0,0) (0,0,2)\n"), "space directions"},
          {"huge.nrrd", NrrdFile(directions + "(1e30,0,0) (0,0.75,0) (0,0,2)\n"), "space directions"},
          {"metres.nrrd",
           NrrdFile(directions + "(0.0005,0,0) (0,0.00075,0) (0,0,0.002)\nspace units: \"m\" \"m\" \"m\"\n"),
           "space units"},
          {"zero.mha", MetaImageFile("ElementSpacing = 0.5 0 2"), "ElementSpacing"},
          {"negative.mha", MetaImageFile("ElementSpacing = -1 0.75 2"), "ElementSpacing"},
          {"nan.mha", MetaImageFile("ElementSpacing = 0.5 0.75 nan"), "ElementSpacing"},
          {"infinite.mha", MetaImageFile("ElementSpacing = inf 0.75 2"), "ElementSpacing"},
          {"huge.mha", MetaImageFile("ElementSpacing = 1e30 0.75 2"), "ElementSpacing"},
          {"scaled.mha", MetaImageFile("TransformMatrix = 2 0 0 0 2 0 0 0 2"), "TransformMatrix"},
          {"offset.mha", MetaImageFile("Offset = nan 0 0"), "Offset"},
          {"flat.vtk", LegacyVtkFile("DIMENSIONS 2 12 0"), "DIMENSIONS"}};
}

} // namespace vesk::test
