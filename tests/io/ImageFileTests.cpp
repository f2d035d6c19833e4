#include "platform/common/Error.h"
#include "platform/common/Numbers.h"
#include "platform/io/ImageFileSet.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/images/ForeignHeaders.h"
#include "tests/images/JpegFiles.h"
#include "tests/images/ObliqueImage.h"
#include "tests/images/RleDicom.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkGDCMImageIO.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIteratorWithIndex.h>
#include <itkJPEGImageIO.h>
#include <itkMetaDataObject.h>
#include <itkPNGImageIO.h>
#include <unistd.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNIFTIImageReader.h>
#include <vtkNew.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::CountingShorts;
using test::ExpectSameImage;
using test::NiftiHeader;
using test::NiftiPlacement;
using test::NrrdHeader;
using test::ObliqueImage;
using test::ThrowsError;
using testing::AllOf;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using Volume = itk::Image<short, 3>;

/// NIfTI keeps positions in single precision.
constexpr double kFilePrecisionMM = 1e-3;

void WriteWithItk(const Image* image, const fs::path& path, bool compressed = true, itk::ImageIOBase* format = nullptr)
{
  const auto writer = itk::ImageFileWriter<Volume>::New();
  writer->SetInput(CastToItkImage<Volume>(image));
  writer->SetFileName(path);
  writer->SetUseCompression(compressed);
  if (format)
  {
    writer->SetImageIO(format);
    writer->UseInputMetaDataDictionaryOff();
  }
  writer->Update();
}

class ImageFiles : public testing::Test
{
protected:
  const TemporaryDirectory folder;
};

TEST_F(ImageFiles, AnObliqueSequenceKeepsVoxelsAndPlaceUnderADecimalCommaLocale)
{
  const auto image = ObliqueImage({1001, 3, 2, 2});
  const test::DecimalCommaLocale locale;
  for (const char* name : {"a.nii", "a.nii.gz", "a.hdr", "a.mha", "a.mhd", "a.nrrd"})
  {
    SCOPED_TRACE(name);
    WriteImageFile(*image, folder / name);
    const auto read = ReadImageFile(folder / name);
    ExpectSameImage(*read, *image, kFilePrecisionMM);
    EXPECT_THAT(read->GetGeometry(1)->GetTimeBounds(), ElementsAre(DoubleNear(40, 1e-4), DoubleNear(80, 1e-4)));
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST_F(ImageFiles, NiftiFollowsTheUnitsInItsHeader)
{
  constexpr std::size_t kTimeStepOffset = 92;
  constexpr std::size_t kUnitsOffset = 123;
  constexpr std::size_t kSpacingOffset = 76;
  constexpr char kMetres = 1, kMillimetres = 2, kMicrometres = 3, kSeconds = 8, kMilliseconds = 16;

  WriteImageFile(*ObliqueImage({2, 2, 2, 2}), folder / "a.nii");
  std::string bytes = ReadFile(folder / "a.nii");
  float stored = 0;
  std::memcpy(&stored, &bytes[kTimeStepOffset], sizeof stored);
  ASSERT_FLOAT_EQ(stored, 0.04f);

  for (const auto& [unit, milliseconds] : {std::pair{kSeconds, 40.0}, {kMilliseconds, 0.04}})
  {
    bytes[kUnitsOffset] = kMillimetres | unit;
    WriteFile(folder / "a.nii", bytes);
    EXPECT_NEAR(ReadImageFile(folder / "a.nii")->GetGeometry()->GetTimeBounds()[1], milliseconds, 1e-5);
  }

  // A voxel of a metre or a micrometre is no scan, but one of half a millimetre may be written in either unit. The
  // quaternion alone places the voxels, and the offset is read in the same unit.
  constexpr std::size_t kSformCodeOffset = 254;
  bytes[kSformCodeOffset] = 0;
  WriteFile(folder / "a.nii", bytes);
  const Geometry3D::Pointer inMillimetres = ReadImageFile(folder / "a.nii")->GetGeometry();
  for (const auto& [unit, millimetres] : {std::pair{kMetres, 1e3}, {kMicrometres, 1e-3}})
  {
    std::string scaled = bytes;
    scaled[kUnitsOffset] = unit;
    for (const std::size_t axis : {1, 2, 3})
    {
      float spacing = 0;
      std::memcpy(&spacing, &bytes[kSpacingOffset + 4 * axis], sizeof spacing);
      spacing = static_cast<float>(spacing / millimetres);
      std::memcpy(&scaled[kSpacingOffset + 4 * axis], &spacing, sizeof spacing);
    }
    WriteFile(folder / "b.nii", scaled);
    const Geometry3D::Pointer read = ReadImageFile(folder / "b.nii")->GetGeometry();
    const Point3D first = read->VoxelToWorld({{0, 0, 0}});
    const Vector3D step = read->VoxelToWorld({{1, 1, 1}}) - first;
    const Vector3D expected = inMillimetres->VoxelToWorld({{1, 1, 1}}) - inMillimetres->VoxelToWorld({{0, 0, 0}});
    EXPECT_LT((step - expected).GetNorm(), kFilePrecisionMM);
    for (const unsigned axis : {0, 1, 2})
      EXPECT_NEAR(first[axis] / millimetres, inMillimetres->VoxelToWorld({{0, 0, 0}})[axis], kFilePrecisionMM);
  }
}

/// A header as another program would write it, for 2x3x4 shorts that follow it.
struct ForeignFile
{
  const char* name;
  std::string header;
};

TEST_F(ImageFiles, FilesOfOtherProgramsAreReadInThePatientsAxes)
{
  // NIfTI and the first NRRD count millimetres towards the patient's right, front and head; our world, like the last
  // NRRD, towards the left, back and head. The rotation of the quaternion (0.5, 0.5, 0.5) takes x to y, y to z and z to
  // x, and qfac -1 reverses the slices. The sform and both NRRD files step 0.5 mm along the file's second axis for each
  // voxel along x, and -0.75 mm along its first for each voxel along y.
  const ForeignFile files[] = {
    {"qform.nii", NiftiHeader({.qformCode = 1, .quaternion = {0.5f, 0.5f, 0.5f}, .offset = {10, 20, 30}, .qfac = -1})},
    {"sform.nii", NiftiHeader({.sformCode = 1, .sform = {0, -0.75f, 0, 10, 0.5f, 0, 0, 20, 0, 0, 2, 30}})},
    {"ras.nrrd", NrrdHeader("right-anterior-superior")},
    {"lps.nrrd", NrrdHeader("left-posterior-superior")}};
  const Point3D firstVoxel[] = {MakePoint(-10, -20, 30), MakePoint(-10, -20, 30), MakePoint(-10, -20, 30),
                                MakePoint(10, 20, 30)};
  const Point3D lastVoxel[] = {MakePoint(-4, -20.5, 31.5), MakePoint(-8.5, -20.5, 36), MakePoint(-8.5, -20.5, 36),
                               MakePoint(8.5, 20.5, 36)};

  for (std::size_t file = 0; file < std::size(files); ++file)
  {
    SCOPED_TRACE(files[file].name);
    WriteFile(folder / files[file].name, files[file].header + CountingShorts(24));
    const auto image = ReadImageFile(folder / files[file].name);
    ASSERT_THAT(image->GetDimensions(), ElementsAre(2, 3, 4));
    EXPECT_EQ(image->GetPixelValue({{1, 2, 3}}), 23);
    EXPECT_LT(image->GetGeometry()->VoxelToWorld({{0, 0, 0}}).EuclideanDistanceTo(firstVoxel[file]), 1e-5);
    EXPECT_LT(image->GetGeometry()->VoxelToWorld({{1, 2, 3}}).EuclideanDistanceTo(lastVoxel[file]), 1e-5);
  }
}

TEST_F(ImageFiles, ANiftiSliceOfTwoAxesKeepsItsPlaceInSpace)
{
  // An axial slice 30 mm above the origin, a sagittal one (the quaternion takes x to y and y to z), and an axial one at
  // the origin, which alone stays flat.
  const NiftiPlacement slices[] = {
    {.extents = {4, 6}, .qformCode = 1, .offset = {10, 20, 30}},
    {.extents = {4, 6}, .qformCode = 1, .quaternion = {0.5f, 0.5f, 0.5f}, .offset = {10, 20, 30}},
    {.extents = {4, 6}, .qformCode = 1, .offset = {10, 20, 0}}};
  const Point3D firstVoxel[] = {MakePoint(-10, -20, 30), MakePoint(-10, -20, 30), MakePoint(-10, -20, 0)};
  const Point3D voxel12[] = {MakePoint(-10.5, -21.5, 30), MakePoint(-10, -20.5, 31.5), MakePoint(-10.5, -21.5, 0)};
  const unsigned dimension[] = {3, 3, 2};

  for (std::size_t slice = 0; slice < std::size(slices); ++slice)
  {
    SCOPED_TRACE(slice);
    const std::string bytes = NiftiHeader(slices[slice]) + CountingShorts(24);
    WriteFile(folder / "a.nii", bytes);
    const gzFile packed = gzopen((folder / "a.nii.gz").c_str(), "wb");
    gzwrite(packed, bytes.data(), bytes.size());
    ASSERT_EQ(gzclose(packed), Z_OK);
    for (const char* name : {"a.nii", "a.nii.gz"})
    {
      SCOPED_TRACE(name);
      const auto image = ReadImageFile(folder / name);
      ASSERT_EQ(image->GetDimension(), dimension[slice]);
      ASSERT_EQ(image->GetDimension(0), 4u);
      ASSERT_EQ(image->GetDimension(1), 6u);
      EXPECT_EQ(image->GetPixelValue({{1, 2, 0}}), 9);
      EXPECT_LT(image->GetGeometry()->VoxelToWorld({{0, 0, 0}}).EuclideanDistanceTo(firstVoxel[slice]), 1e-5);
      EXPECT_LT(image->GetGeometry()->VoxelToWorld({{1, 2, 0}}).EuclideanDistanceTo(voxel12[slice]), 1e-5);
    }
  }
}

TEST_F(ImageFiles, ASavedNiftiFileLiesWhereVtksReaderPutsIt)
{
  const auto image = ObliqueImage({5, 4, 3});
  WriteImageFile(*image, folder / "a.nii");
  vtkNew<vtkNIFTIImageReader> reader;
  reader->SetFileName((folder / "a.nii").c_str());
  reader->Update();
  vtkImageData* voxels = reader->GetOutput();

  // VTK keeps its slices in a right-handed order, and its matrices map its voxels' places to the patient's right,
  // front and head.
  const unsigned lastSlice = image->GetDimension(2) - 1;
  for (vtkMatrix4x4* toPatient : {reader->GetQFormMatrix(), reader->GetSFormMatrix()})
    for (unsigned corner = 0; corner < BoundingBox::kCorners; ++corner)
    {
      const Index3D voxel{{corner & 1 ? 4 : 0, corner & 2 ? 3 : 0, corner & 4 ? lastSlice : 0}};
      const int vtkSlice = reader->GetQFac() < 0 ? lastSlice - voxel[2] : voxel[2];
      double place[4] = {0, 0, 0, 1};
      voxels->GetPoint(voxels->ComputePointId(std::array<int, 3>{int(voxel[0]), int(voxel[1]), vtkSlice}.data()),
                       place);
      double patient[4];
      toPatient->MultiplyPoint(place, patient);

      SCOPED_TRACE(voxel);
      EXPECT_LT(
        image->GetGeometry()->VoxelToWorld(voxel).EuclideanDistanceTo(MakePoint(-patient[0], -patient[1], patient[2])),
        kFilePrecisionMM);
      EXPECT_EQ(voxels->GetScalarComponentAsDouble(voxel[0], voxel[1], vtkSlice, 0), image->GetPixelValue(voxel));
    }
}

TEST_F(ImageFiles, AgreeWithItksOwnReaderAndWriter)
{
  const auto image = ObliqueImage({5, 4, 3});
  for (const char* name : {"a.nii.gz", "a.mha", "a.nrrd"})
  {
    SCOPED_TRACE(name);
    WriteImageFile(*image, folder / name);
    const auto reader = itk::ImageFileReader<Volume>::New();
    reader->SetFileName(folder / name);
    ExpectSameImage(*ITKImageImport(reader->GetOutput()), *image, kFilePrecisionMM);

    WriteWithItk(image, folder / name);
    ExpectSameImage(*ReadImageFile(folder / name), *image, kFilePrecisionMM);
  }
}

/// The oblique image's grid, with the extremes of the type and a fraction in its voxels. A 2-D image is turned and
/// mirrored within its plane, where a 2-D file can keep it.
template <class T>
Image::Pointer ObliqueImageOf(const std::vector<unsigned>& extents)
{
  const auto shorts = ObliqueImage(extents);
  const auto image = Image::New();
  image->Initialize(PixelType::Of<T>(), *shorts);
  if (extents.size() == 2)
    image->GetGeometry()->SetIndexToWorldTransform(
      AffineTransform3D::Rotation(MakePoint(3, 4, 0), MakeVector(0, 0, 1), 0.6) *
      AffineTransform3D{MatrixFromColumns(MakeVector(-0.7, 0, 0), MakeVector(0, 1.3, 0), MakeVector(0, 0, 1)),
                        MakeVector(-112.5, 40.25, 0)});
  for (unsigned step = 0; step < image->GetTimeSteps(); ++step)
  {
    const std::span<T> voxels = image->GetVoxels<T>(step);
    for (std::size_t voxel = 0; voxel < voxels.size(); ++voxel)
      voxels[voxel] = static_cast<T>(voxel + step);
    voxels.front() = std::numeric_limits<T>::lowest();
    voxels.back() = std::numeric_limits<T>::max();
    if constexpr (std::is_floating_point_v<T>)
      voxels[1] = static_cast<T>(0.1);
  }
  return image;
}

TEST_F(ImageFiles, EveryPixelTypeKeepsItsValuesAndPlaceInTwoThreeAndFourDimensions)
{
  for (const std::type_info* type : {&typeid(char), &typeid(unsigned char), &typeid(short), &typeid(unsigned short),
                                     &typeid(int), &typeid(unsigned int), &typeid(float), &typeid(double)})
    ASSERT_TRUE(DispatchPixelType(*type, [&]<class T>() {
      for (const std::vector<unsigned>& extents : {std::vector<unsigned>{3, 2}, {3, 2, 4}, {3, 2, 4, 3}})
      {
        const auto image = ObliqueImageOf<T>(extents);
        for (const char* name : {"a.nii.gz", "a.mha", "a.nrrd"})
        {
          SCOPED_TRACE(testing::Message() << typeid(T).name() << " " << extents.size() << "-D " << name);
          WriteImageFile(*image, folder / name);
          const auto read = ReadImageFile(folder / name);
          ExpectSameImage(*read, *image, kFilePrecisionMM);
          if (extents.size() == 4)
          {
            EXPECT_THAT(read->GetGeometry(2)->GetTimeBounds(),
                        ElementsAre(DoubleNear(80, 1e-4), DoubleNear(120, 1e-4)));
          }
        }
      }
    }));
}

TEST_F(ImageFiles, ASliceKeepsItsPlaceInSpace)
{
  const auto slice = ObliqueImage({5, 4});
  WriteImageFile(*slice, folder / "slice.mha");
  EXPECT_EQ(ReadImageFile(folder / "slice.mha")->GetGeometry()->GetOrigin(), slice->GetGeometry()->GetOrigin());

  // A legacy VTK file keeps no direction, but the depth of a slice along x and y.
  const auto aligned = Image::New();
  aligned->Initialize(PixelType::Of<short>(), {5, 4});
  aligned->GetGeometry()->SetOrigin(MakePoint(-180, 95.5, 1240));
  WriteImageFile(*aligned, folder / "slice.vtk");
  EXPECT_EQ(ReadImageFile(folder / "slice.vtk")->GetGeometry()->GetOrigin(), MakePoint(-180, 95.5, 1240));
}

TEST_F(ImageFiles, WideIntegersBecomeDoubles)
{
  const auto labels = Image::New();
  labels->Initialize(PixelType::Of<long>(), {2, 1, 1});
  labels->SetVolume(std::array{-3L, 5'000'000'000L}.data());
  WriteImageFile(*labels, folder / "labels.nii");
  EXPECT_THAT(ReadImageFile(folder / "labels.nii")->GetVoxels<double>(), ElementsAre(-3, 5e9));
}

TEST_F(ImageFiles, ASaveThatWouldLoseSomethingFailsAndLeavesTheEarlierFile)
{
  const auto image = ObliqueImage({5, 4, 3});
  for (const char* name : {"a.vtk", "a.tif", "a.png", "a.unknown"})
  {
    SCOPED_TRACE(name);
    WriteFile(folder / name, "earlier");
    EXPECT_THAT([&] { WriteImageFile(*image, folder / name); },
                ThrowsError("Cannot write " + (folder / name).string()));
    EXPECT_EQ(ReadFile(folder / name), "earlier");
  }
  EXPECT_EQ(std::ranges::distance(fs::directory_iterator(folder.Path())), 4);
}

TEST_F(ImageFiles, StepsOfDifferentLengthsAreNotSavedAsEvenlyTimed)
{
  const auto sequence = ObliqueImage({2, 2, 2, 3});
  sequence->GetGeometry(1)->SetTimeBounds({40, 140});
  sequence->GetGeometry(2)->SetTimeBounds({140, 180});
  for (const char* name : {"a.nii", "a.mha", "a.nrrd"})
  {
    SCOPED_TRACE(name);
    EXPECT_THAT([&] { WriteImageFile(*sequence, folder / name); }, ThrowsError("only evenly timed steps"));
    EXPECT_FALSE(fs::exists(folder / name));
  }

  // Evenly timed steps are saved however late they start, though NIfTI keeps no start.
  for (unsigned step = 0; step < 3; ++step)
    sequence->GetGeometry(step)->SetTimeBounds({1000 + 40.0 * step, 1040 + 40.0 * step});
  for (const char* name : {"a.nii", "a.mha", "a.nrrd"})
  {
    SCOPED_TRACE(name);
    WriteImageFile(*sequence, folder / name);
    const TimeBounds last = ReadImageFile(folder / name)->GetGeometry(2)->GetTimeBounds();
    EXPECT_NEAR(last[1] - last[0], 40, 1e-3);
  }
}

TEST_F(ImageFiles, AFileThatIsCutShortIsRefused)
{
  struct Case
  {
    const char* opened;
    const char* cut;
    bool compressed;
  };
  const Case cases[] = {{"a.nii", "a.nii", false}, {"b.nii.gz", "b.nii.gz", true}, {"c.hdr", "c.img", false},
                        {"d.mha", "d.mha", false}, {"e.mha", "e.mha", true},       {"f.mhd", "f.raw", false},
                        {"g.mhd", "g.zraw", true}, {"h.nrrd", "h.nrrd", false},    {"i.nrrd", "i.nrrd", true},
                        {"j.vtk", "j.vtk", false}};

  const auto image = ObliqueImage({20, 20, 20});
  image->GetGeometry()->SetIdentity();
  for (const Case& file : cases)
  {
    SCOPED_TRACE(file.opened);
    file.compressed ? WriteWithItk(image, folder / file.opened) : WriteImageFile(*image, folder / file.opened);
    ExpectSameImage(*ReadImageFile(folder / file.opened), *image, 0);

    const auto length = fs::file_size(folder / file.cut);
    fs::resize_file(folder / file.cut, file.compressed ? length * 3 / 4 : length - 1);
    EXPECT_THAT([&] { ReadImageFile(folder / file.opened); }, ThrowsError(file.opened));
  }
}

TEST_F(ImageFiles, AFlippedBitInCompressedVoxelsIsNoticed)
{
  const auto image = ObliqueImage({40, 40, 40});
  std::ranges::generate(image->GetVoxels<short>(), [random = std::mt19937(1)]() mutable { return random() % 60; });
  for (const auto& [opened, damaged] : {std::pair{"a.nii.gz", "a.nii.gz"},
                                        {"b.mha", "b.mha"},
                                        {"c.mhd", "c.zraw"},
                                        {"d.nrrd", "d.nrrd"},
                                        {"e.nhdr", "e.raw.gz"}})
  {
    WriteWithItk(image, folder / opened);
    ExpectSameImage(*ReadImageFile(folder / opened), *image, kFilePrecisionMM);
    const std::string whole = ReadFile(folder / damaged);
    for (std::size_t place = 1000; place < whole.size(); place += whole.size() / 20)
    {
      std::string bytes = whole;
      bytes[place] ^= 0x10;
      WriteFile(folder / damaged, bytes);
      EXPECT_THAT([&] { ReadImageFile(folder / opened); }, ThrowsError(opened)) << place;
    }
  }
}

TEST_F(ImageFiles, AnyValueMayStandInTheLastVoxel)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<unsigned char>(), {1, 1, 1});
  for (int value = 0; value < 256; ++value)
  {
    image->GetVoxels<unsigned char>()[0] = value;
    EXPECT_NO_THROW(WriteImageFile(*image, folder / "a.mha")) << value;
  }
}

TEST_F(ImageFiles, ACompressedFileIsNotMistakenForItsUncompressedNamesake)
{
  const auto image = ObliqueImage({2, 1, 1});
  WriteImageFile(*image, folder / "a.nii");
  image->GetVoxels<short>()[0] = 77;
  WriteImageFile(*image, folder / "a.nii.gz");

  EXPECT_THAT(ReadImageFile(folder / "a.nii")->GetVoxels<short>(), ElementsAre(0, 1));
  EXPECT_THAT(ReadImageFile(folder / "a.nii.gz")->GetVoxels<short>(), ElementsAre(77, 1));
}

/// A PNG chunk with its length and checksum.
std::string PngChunk(std::string_view type, std::string_view data)
{
  std::string chunk;
  const auto putWord = [&](std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
      chunk += static_cast<char>(word >> shift & 0xFF);
  };
  putWord(static_cast<std::uint32_t>(data.size()));
  chunk.append(type).append(data);
  putWord(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), chunk.size() - 4)));
  return chunk;
}

std::string Deflated(const std::string& bytes)
{
  std::string packed(compressBound(bytes.size()), '\0');
  uLongf length = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
           bytes.size());
  packed.resize(length);
  return packed;
}

/// An 8-bit grey PNG of 13 x 11 pixels as other writers make it: interlaced in seven passes or not, with the
/// ancillary chunks of gamma, resolution and text before its data, the data split over two chunks, and bytes after
/// its end.
std::string GreyPng(bool interlaced)
{
  constexpr unsigned kWidth = 13, kHeight = 11;
  const auto grey = [](unsigned x, unsigned y) { return static_cast<char>((x * 37 + y * 101) % 256); };
  constexpr unsigned kPasses[][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::string rows;
  for (const auto& pass : interlaced ? std::span(kPasses) : std::span(kPasses).first(0))
    for (unsigned y = pass[1]; y < kHeight && pass[0] < kWidth; y += pass[3])
    {
      rows += '\0';
      for (unsigned x = pass[0]; x < kWidth; x += pass[2])
        rows += grey(x, y);
    }
  for (unsigned y = 0; !interlaced && y < kHeight; ++y)
  {
    rows += '\1'; // each byte as the difference from its left neighbour
    for (unsigned x = 0; x < kWidth; ++x)
      rows += static_cast<char>(grey(x, y) - (x ? grey(x - 1, y) : 0));
  }
  const std::string header{0, 0, 0, kWidth, 0, 0, 0, kHeight, 8, 0, 0, 0, static_cast<char>(interlaced)};
  const std::string data = Deflated(rows);
  return std::string("\x89PNG\r\n\x1a\n") + PngChunk("IHDR", header) +
         PngChunk("gAMA", std::string("\0\0\xB1\x8F", 4)) +
         PngChunk("pHYs", std::string("\0\0\x0E\xC4\0\0\x0E\xC4\x01", 9)) +
         PngChunk("tEXt", std::string("Title\0a", 7)) + PngChunk("IDAT", data.substr(0, 20)) +
         PngChunk("IDAT", data.substr(20)) + PngChunk("tIME", std::string("\x07\xEA\x0C\x1D\x0C\0\0", 7)) +
         PngChunk("IEND", "") + "padding";
}

/// The segments that cameras and editors put after a JPEG's start: EXIF, a colour profile, a comment, fill bytes.
std::string WithApplicationSegments(const std::string& jpeg)
{
  const auto segment = [](char marker, const std::string& data) {
    const std::size_t length = data.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + data;
  };
  const std::string exif = segment('\xE1', std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\0", 16));
  const std::string profile = segment('\xE2', std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(128, '\0'));
  return jpeg.substr(0, 2) + exif + profile + segment('\xFE', "made elsewhere") + "\xFF\xFF" + jpeg.substr(2);
}

/// Sound files that ITK's own readers read; ours must give the same voxels, spacing, origin and axes.
TEST_F(ImageFiles, ASoundFileOfAnotherWriterIsReadAsItksOwnReaderReadsIt)
{
  using Doubles = itk::Image<double, 3>;
  // ITK keeps the axes of the MetaImage below as written, 0.866 and 0.5, where ours are of unit length.
  constexpr double kAxesInThreeDigits = 3e-5;
  using Picture = itk::Image<unsigned char, 2>;
  const auto picture = Picture::New();
  picture->SetRegions(Picture::SizeType{{31, 17}});
  picture->Allocate();
  for (itk::ImageRegionIteratorWithIndex<Picture> pixel(picture, picture->GetBufferedRegion()); !pixel.IsAtEnd();
       ++pixel)
    pixel.Set(static_cast<unsigned char>(pixel.GetIndex()[0] * 7 + pixel.GetIndex()[1] * 11));
  for (const auto& [name, format] :
       {std::pair<const char*, itk::ImageIOBase::Pointer>{"itk.png", itk::PNGImageIO::New()},
        {"itk.jpg", itk::JPEGImageIO::New()}})
  {
    const auto writer = itk::ImageFileWriter<Picture>::New();
    writer->SetInput(picture);
    writer->SetImageIO(format);
    writer->SetFileName(folder / name);
    writer->Update();
  }
  WriteFile(folder / "spliced.jpg", WithApplicationSegments(ReadFile(folder / "itk.jpg")));
  WriteFile(folder / "restarts.jpg", test::GreyJpeg(53, 41, {.restartRows = 1}));
  WriteFile(folder / "progressive.jpg",
            test::GreyJpeg(53, 41, {.progressive = true, .densityUnit = 1, .xDensity = 300, .yDensity = 300}));
  WriteFile(folder / "dpcm.jpg", test::GreyJpeg(53, 41, {.densityUnit = 2, .xDensity = 20, .yDensity = 40}));
  WriteFile(folder / "arithmetic.jpg", test::GreyJpeg(53, 41, {.arithmetic = true}));
  WriteFile(folder / "progressivearithmetic.jpg",
            test::GreyJpeg(53, 41, {.progressive = true, .arithmetic = true, .restartRows = 2}));
  // One grey all over, black or white, whose blocks have the largest means there are: in arithmetic codes, 2000 ×
  // 1500 pixels take the 128 bytes that 16 × 16 do.
  WriteFile(folder / "black.jpg", test::GreyJpeg(2000, 1500, {.arithmetic = true, .restartRows = 3, .flat = 0}));
  WriteFile(folder / "white.jpg", test::GreyJpeg(1500, 2000, {.arithmetic = true, .flat = 255}));
  WriteFile(folder / "whitehuffman.jpg", test::GreyJpeg(300, 200, {.flat = 255}));
  WriteFile(folder / "flatprogressive.jpg",
            test::GreyJpeg(1500, 2000, {.progressive = true, .arithmetic = true, .flat = 100}));
  // The coarsest steps of the DC coefficient at which black and white still code as one step: black at 2048 codes
  // -2048, as far from grey as the DC of a sound block gets, and white at 2032 codes 2032.
  WriteFile(folder / "blackcoarse.jpg", test::GreyJpeg(64, 48, {.flat = 0, .dcStep = 2048}));
  WriteFile(folder / "whitecoarse.jpg", test::GreyJpeg(64, 48, {.arithmetic = true, .flat = 255, .dcStep = 2032}));
  WriteFile(folder / "interlaced.png", GreyPng(true));
  WriteFile(folder / "filtered.png", GreyPng(false));

  NiftiPlacement qform{.qformCode = 1, .quaternion{0, 0, 0.258819f}, .offset{-100, 50, -20}};
  WriteFile(folder / "qform.nii", NiftiHeader(qform) + CountingShorts(24));
  NiftiPlacement sform{.sformCode = 2, .sform{0, -0.75f, 0, 12, 0.5f, 0, 0, -3, 0, 0, 2, 40}};
  WriteFile(folder / "sform.nii", NiftiHeader(sform) + CountingShorts(24));
  std::string pair = NiftiHeader(qform).substr(0, 348);
  pair.replace(344, 4, std::string("ni1\0", 4));
  pair.replace(108, 8, std::string("\0\0\0\0\0\0\0\x3F", 8)); // voxels from the start of their file, scl_slope 0.5
  WriteFile(folder / "pair.hdr", pair);
  WriteFile(folder / "pair.img", CountingShorts(24));

  const std::string shorts = CountingShorts(48);
  // NRRD writes "nan" for an axis without a spacing, as here the time axis.
  WriteFile(folder / "time.nrrd", "NRRD0004\ntype: short\ndimension: 4\nsizes: 2 3 4 2\nspacings: 0.5 0.75 2 nan\n"
                                  "kinds: domain domain domain time\nendian: little\nencoding: raw\n\n" +
                                    shorts);
  WriteFile(folder / "detached.nhdr", NrrdHeader("left-posterior-superior").substr(0, 9) +
                                        "type: short\ndimension: 3\nsizes: 2 3 4\nendian: little\nencoding: gzip\n"
                                        "space: right-anterior-superior\nspace units: \"mm\" \"mm\" \"mm\"\n"
                                        "space directions: (0,5e-1,0) (-0.75,0,0) (0,0,2.0E+0)\n"
                                        "space origin: (10,20,30)\ndata file: detached.raw.gz\n");
  std::unique_ptr<gzFile_s, int (*)(gzFile)> packed(gzopen((folder / "detached.raw.gz").c_str(), "wb"), gzclose);
  gzwrite(packed.get(), shorts.data(), 24 * sizeof(short));
  packed.reset();
  WriteFile(
    folder / "placed.mha",
    "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\nPosition = -10 20.5 300\n"
    "Orientation = 0.866 0.5 0 -0.5 0.866 0 0 0 1\nAnatomicalOrientation = RAI\nElementSpacing = 0.7 0.7 5\n"
    "ElementSize = 0.7 0.7 4\nDimSize = 2 3 4\nElementType = MET_SHORT\nElementDataFile = LOCAL\n" +
      CountingShorts(24));

  for (const char* name : {"itk.png",         "itk.jpg",         "spliced.jpg",      "restarts.jpg",
                           "progressive.jpg", "dpcm.jpg",        "arithmetic.jpg",   "progressivearithmetic.jpg",
                           "black.jpg",       "white.jpg",       "whitehuffman.jpg", "flatprogressive.jpg",
                           "blackcoarse.jpg", "whitecoarse.jpg", "interlaced.png",   "filtered.png",
                           "qform.nii",       "sform.nii",       "pair.hdr",         "time.nrrd",
                           "detached.nhdr",   "placed.mha"})
  {
    SCOPED_TRACE(name);
    const auto reader = itk::ImageFileReader<Doubles>::New();
    reader->SetFileName(folder / name);
    if (fs::path(name).extension() == ".png")
      reader->SetImageIO(itk::PNGImageIO::New());
    if (fs::path(name).extension() == ".jpg")
      reader->SetImageIO(itk::JPEGImageIO::New());
    reader->Update();
    const Doubles::Pointer theirs = reader->GetOutput();
    Doubles::Pointer ours;
    ASSERT_NO_THROW(ours = CastToItkImage<Doubles>(ReadImageFile(folder / name)));

    ASSERT_EQ(ours->GetLargestPossibleRegion().GetSize(), theirs->GetLargestPossibleRegion().GetSize());
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(ours->GetSpacing()[axis], theirs->GetSpacing()[axis], 1e-6);
      EXPECT_NEAR(ours->GetOrigin()[axis], theirs->GetOrigin()[axis], 1e-6);
      for (unsigned row = 0; row < 3; ++row)
        EXPECT_NEAR(ours->GetDirection()[row][axis], theirs->GetDirection()[row][axis], kAxesInThreeDigits);
    }
    itk::ImageRegionConstIterator<Doubles> our(ours, ours->GetLargestPossibleRegion());
    itk::ImageRegionConstIterator<Doubles> their(theirs, theirs->GetLargestPossibleRegion());
    std::size_t differing = 0;
    for (; !our.IsAtEnd(); ++our, ++their)
      differing += our.Get() != their.Get();
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(ImageFiles, AHeaderThatPlacesNoVoxelInMillimetresIsRefusedByTheFieldThatItNames)
{
  for (const test::MisplacingFile& file : test::MisplacingFiles())
  {
    SCOPED_TRACE(file.name);
    WriteFile(folder / file.name, file.bytes);
    try
    {
      ReadImageFile(folder / file.name);
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      const std::string message = MessageOf(error);
      EXPECT_THAT(message, AllOf(HasSubstr(file.name), HasSubstr(file.field)));
      EXPECT_EQ(message.find('\n'), message.npos) << message;
    }
  }
}

TEST_F(ImageFiles, AHeaderThatDescribesNoScanIsRefused)
{
  for (const std::string fault :
       {"NDims = 3\nDimSize = 2 2 2\nElementSpacing = 1 0 1", "NDims = 3\nDimSize = 2 0 2",
        "NDims = 3\nDimSize = 2000000000 2000000000 2000000000", "NDims = 4\nDimSize = 1 1 1 2000000000",
        "NDims = 3\nDimSize = 2 2 2\nTransformMatrix = 1 0 0 0 1 0 0 0.28 0.96",
        "NDims = 3\nDimSize = 2 2 2\nElementNumberOfChannels = 3", "NDims = 3\nDimSize = 2 2"})
  {
    SCOPED_TRACE(fault);
    WriteFile(folder / "a.mha", "ObjectType = Image\n" + fault +
                                  "\nElementType = MET_UCHAR\nElementDataFile = LOCAL\n" + std::string(24, 'x'));
    const test::StreamCapture errors(std::cerr);
    try
    {
      ReadImageFile(folder / "a.mha");
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      // Not the last error of the system, which has nothing to do with the file, nor MetaIO's lines.
      EXPECT_THAT(MessageOf(error), AllOf(HasSubstr("a.mha"), testing::Not(HasSubstr("Reason"))));
      EXPECT_EQ(MessageOf(error).find('\n'), std::string::npos) << MessageOf(error);
    }
    EXPECT_EQ(errors.Text(), "");
  }
}

TEST_F(ImageFiles, ALegacyVtkImageThatCountsMoreVoxelsThanItHoldsIsRefusedBeforeRoomIsMadeForThem)
{
  // 2^60 voxels in a file of 200 bytes. Before its check, there would be no memory for them.
  WriteFile(folder / "a.vtk", "# vtk DataFile Version 3.0\nscan\nBINARY\nDATASET STRUCTURED_POINTS\n"
                              "DIMENSIONS 1048576 1048576 1048576\nSPACING 0.7 0.7 3\nORIGIN -180 95.5 1240\n"
                              "POINT_DATA 1152921504606846976\nSCALARS scalars short 1\nLOOKUP_TABLE default\n" +
                                std::string(24, '\0'));
  EXPECT_THAT([&] { ReadImageFile(folder / "a.vtk"); }, ThrowsError("a.vtk: its voxels are damaged or cut short"));
}

TEST_F(ImageFiles, ALegacyVtkImageIsReadWithTheExtentsAndPlaceItsHeaderStatesOrRefusedByItsDimensions)
{
  // Twelve voxels valued 0 to 11, big-endian as the format keeps them. A slice is stated "4 3 1", as VTK writes it.
  std::string voxels;
  for (char value = 0; value < 12; ++value)
    voxels += {'\0', value};
  const auto file = [&](const std::string& dimensions, const char* originZ = "1240") {
    return "# vtk DataFile Version 3.0\nscan\nBINARY\nDATASET STRUCTURED_POINTS\n" + dimensions +
           "\nSPACING 0.7 0.8 3\nORIGIN -180.35 95.45 " + originZ +
           "\nPOINT_DATA 12\nSCALARS scalars short 1\nLOOKUP_TABLE default\n" + voxels;
  };
  struct Sound
  {
    std::string header;
    std::vector<unsigned> extents;
    Point3D lastVoxel; ///< by hand: the origin plus the last index times the spacing
  };
  for (const Sound& sound :
       {Sound{file("DIMENSIONS 4 3 1"), {4, 3, 1}, MakePoint(-178.25, 97.05, 1240)},
        Sound{file("DIMENSIONS 4 3 1", "-310.5"), {4, 3, 1}, MakePoint(-178.25, 97.05, -310.5)},
        Sound{file("DIMENSIONS 4 3 1", "0"), {4, 3}, MakePoint(-178.25, 97.05, 0)},
        Sound{file("DIMENSIONS 2 3 2"), {2, 3, 2}, MakePoint(-179.65, 97.05, 1243)},
        Sound{file("dimensions  12 1 1"), {12, 1, 1}, MakePoint(-172.65, 95.45, 1240)},
        Sound{file("DIMENSIONS 1 1 12"), {1, 1, 12}, MakePoint(-180.35, 95.45, 1273)},
        // Values of cells after those of points, which ITK passes over.
        Sound{file("DIMENSIONS 4 3 1") + "\nCELL_DATA 6\nSCALARS cells short 1\nLOOKUP_TABLE default\n" +
                std::string(12, '\x7F'),
              {4, 3, 1},
              MakePoint(-178.25, 97.05, 1240)}})
  {
    SCOPED_TRACE(sound.header);
    WriteFile(folder / "a.vtk", sound.header);
    const Image::Pointer image = ReadImageFile(folder / "a.vtk");
    ASSERT_EQ(image->GetDimension(), sound.extents.size());
    for (unsigned axis = 0; axis < sound.extents.size(); ++axis)
      EXPECT_EQ(image->GetDimension(axis), sound.extents[axis]);
    EXPECT_EQ(image->GetVoxels<short>()[11], 11);
    Point3D lastIndex;
    for (unsigned axis = 0; axis < 3; ++axis)
      lastIndex[axis] = image->GetDimension(axis) - 1;
    const Point3D lastVoxel = image->GetGeometry()->IndexToWorld(lastIndex);
    for (unsigned axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(lastVoxel[axis], sound.lastVoxel[axis], kFilePrecisionMM) << axis;
  }

  // VTK reads an extent of 0 as an image of no voxels, while ITK took "4 3 0" for a slice of twelve, a count that is
  // missing or not a whole number for whatever its memory held, and the values of cells for those of points. Where
  // ORIGIN or SPACING holds fewer than three numbers, ITK keeps for the rest those of the line before: the first image
  // below came out at z = 3, the spacing's third number, and the second with slices 2.5 mm apart, the origin's.
  const auto replaced = [&](const std::string& what, const std::string& with,
                            const std::string& dimensions = "DIMENSIONS 4 3 1") {
    std::string header = file(dimensions);
    return header.replace(header.find(what), what.size(), with);
  };
  constexpr char kPlace[] = "SPACING 0.7 0.8 3\nORIGIN -180.35 95.45 1240";
  std::string notes;
  for (int line = 0; line < 120; ++line)
    notes += "# a note\n";
  struct Damaged
  {
    std::string header;
    const char* field;
  };
  std::vector<Damaged> damaged{
    {replaced("POINT_DATA 12", "POINT_DATA 24"), "POINT_DATA"},
    {replaced("POINT_DATA 12", "CELL_DATA 6"), "CELL_DATA"},
    // As VTK's writer lays out the values of cells and points.
    {replaced("POINT_DATA 12", "CELL_DATA 6\nSCALARS cells short 1\nLOOKUP_TABLE default\n" + std::string(12, '\x7F') +
                                 "\nPOINT_DATA 12"),
     "CELL_DATA"},
    {replaced(kPlace, "SPACING 0.7 0.8 3\nORIGIN -180.35 95.45", "DIMENSIONS 2 3 2"), "ORIGIN"},
    {replaced(kPlace, "ORIGIN -180.35 95.45 2.5\nSPACING 0.7 0.8", "DIMENSIONS 2 3 2"), "SPACING"},
    {replaced(kPlace, "SPACING 0.7 0.8 3\nORIGIN -180.35 x 1240", "DIMENSIONS 2 3 2"), "ORIGIN"},
    {replaced("95.45 1240", "95.45 nan"), "ORIGIN"},
    {replaced("95.45 1240", "95.45"), "ORIGIN"},
    {replaced("0.8 3", "0.8 inf"), "SPACING"},
    // VTK's writer puts the arrays of the whole image first, where ITK looks for DIMENSIONS, and says there are none.
    {replaced("DIMENSIONS", "FIELD FieldData 1\nTimeValue 1 1 double\n2.5\n\nDIMENSIONS"), "FIELD"},
    // ITK passes over lines that it does not know, and this ORIGIN came after the lines that were checked.
    {replaced(kPlace, notes + "SPACING 0.7 0.8 3\nORIGIN -180.35 95.45", "DIMENSIONS 2 3 2"), "more than 100 lines"}};
  for (const char* dimensions : {"DIMENSIONS 4 3 0", "DIMENSIONS 4 0 3", "DIMENSIONS 0 0 0", "Dimensions 4 3 0",
                                 "DIMENSIONS 4 3", "DIMENSIONS 4.5 3 1", "DIMENSIONS 4 3 -1", "DIMENSIONS 4 3 x"})
    damaged.push_back({file(dimensions), "DIMENSIONS"});
  for (const auto& [header, field] : damaged)
  {
    SCOPED_TRACE(header);
    WriteFile(folder / "a.vtk", header);
    try
    {
      ReadImageFile(folder / "a.vtk");
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      const std::string message = MessageOf(error);
      EXPECT_THAT(message, AllOf(HasSubstr("a.vtk"), HasSubstr(field)));
      EXPECT_EQ(message.find('\n'), message.npos) << message;
    }
  }
}

TEST_F(ImageFiles, ACompressedMetaImageWithoutItsCompressedSizeIsReadToItsEnd)
{
  const auto image = ObliqueImage({7, 5, 3});
  for (const bool bigEndian : {false, true})
  {
    SCOPED_TRACE(bigEndian);
    WriteWithItk(image, folder / "a.mha");
    std::string bytes = ReadFile(folder / "a.mha");
    const std::size_t field = bytes.find("CompressedDataSize");
    ASSERT_NE(field, std::string::npos);
    bytes.erase(field, bytes.find('\n', field) + 1 - field);
    if (bigEndian)
    {
      // The same values, as a big-endian machine writes them.
      const std::size_t order = bytes.find("BinaryDataByteOrderMSB = False");
      ASSERT_NE(order, std::string::npos);
      bytes.replace(order, 30, "BinaryDataByteOrderMSB = True");
      const std::size_t data = bytes.find("ElementDataFile = LOCAL\n") + 24;
      std::vector<short> values(image->GetVoxels<short>().begin(), image->GetVoxels<short>().end());
      for (short& value : values)
        value = static_cast<short>(__builtin_bswap16(static_cast<unsigned short>(value)));
      std::string packed(compressBound(values.size() * 2), '\0');
      uLongf length = packed.size();
      compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(values.data()),
               values.size() * 2);
      bytes = bytes.substr(0, data) + packed.substr(0, length);
    }
    WriteFile(folder / "b.mha", bytes);
    ExpectSameImage(*ReadImageFile(folder / "b.mha"), *image, kFilePrecisionMM);
  }
}

class DicomFolders : public ImageFiles
{
protected:
  static constexpr unsigned kWidth = 6, kHeight = 8;

  /// Of every pixel, so that it can be checked wherever it ends up.
  static double ValueAt(const Point3D& world) { return 40 * world[0] + 80 * world[1] + 400 * world[2]; }

  /// A slice whose pixels are 0.5 mm apart along its rows and 0.75 mm along its columns, axial unless turned.
  void WriteSlice(const std::string& name, int series, const Point3D& position, const char* imageType = "AXIAL",
                  const Matrix3D& turn = AffineTransform3D().matrix)
  {
    const auto slice = Image::New();
    slice->Initialize(PixelType::Of<short>(), {width, kHeight, 1});
    slice->GetGeometry()->SetIndexToWorldTransform({turn, position.GetVectorFromOrigin()});
    slice->GetGeometry()->SetSpacing(MakeVector(0.5, 0.75, 1));
    for (unsigned pixel = 0; pixel < width * kHeight; ++pixel)
      slice->GetVoxels<short>()[pixel] =
        std::lround(ValueAt(slice->GetGeometry()->VoxelToWorld({{pixel % width, pixel / width, 0}})));

    const auto format = itk::GDCMImageIO::New();
    format->KeepOriginalUIDOn();
    format->SetCompressionType(itk::GDCMImageIOEnums::Compression::JPEG);
    for (const auto& [tag, text] : {std::pair<std::string, std::string>{"0008|0060", "CT"},
                                    {"0008|0008", VESK_TEXT("ORIGINAL\\PRIMARY\\" << imageType)},
                                    {"0028|0004", "MONOCHROME2"},
                                    {"0020|000d", "1.2.3"},
                                    {"0010|0020", "4711"},
                                    {"0020|000e", VESK_TEXT("1.2.3." << series)}})
      itk::EncapsulateMetaData(format->GetMetaDataDictionary(), tag, text);
    WriteWithItk(slice, folder / name, compressed, format);
  }

  bool compressed = false;
  unsigned width = kWidth;
};

TEST_F(DicomFolders, AMaskSavedAmongTheSlicesReplacesNoneOfThem)
{
  WriteSlice("a.dcm", 1, MakePoint(-10.5, 20, 7.5));
  WriteSlice("IM0002", 1, MakePoint(-10.5, 20, 5));
  const auto volume = ReadImageFile(folder.Path());
  for (const char* mask : {"mask.nii", "mask.nii.gz", "mask.hdr", "mask.mhd"})
  {
    SCOPED_TRACE(mask);
    EXPECT_EQ(FindOverwritten(FilesReadFrom(folder.Path()), FilesWrittenAs(folder / mask)), std::nullopt);
    WriteImageFile(*volume, folder / mask);
    EXPECT_EQ(FindOverwritten(FilesReadFrom(folder.Path()), FilesWrittenAs(folder / mask)), std::nullopt);
  }
  EXPECT_EQ(ReadImageFile(folder.Path())->GetVoxels<short>().size(), volume->GetVoxels<short>().size());
  for (const char* slice : {"a.dcm", "IM0002"})
    EXPECT_EQ(FindOverwritten(FilesReadFrom(folder.Path()), {folder / slice}), folder / slice);
}

TEST_F(DicomFolders, SlicesAreStackedByPositionAndTheRestIsPassedOver)
{
  WriteSlice("a.dcm", 1, MakePoint(-10.5, 20, 7.5));
  WriteSlice("b.dcm", 1, MakePoint(-10.5, 20, 2.5));
  WriteSlice("c.dcm", 1, MakePoint(-10.5, 20, 5));
  WriteSlice("overview.dcm", 1, MakePoint(0, 0, 0), "LOCALIZER");
  WriteSlice("dose.dcm", 2, MakePoint(0, 0, 0));
  WriteFile(folder / "._a.dcm", "resource fork");
  WriteFile(folder / "README", "notes");

  const test::DecimalCommaLocale locale;
  const auto volume = ReadImageFile(folder.Path());
  ASSERT_THAT(volume->GetDimensions(), ElementsAre(kWidth, kHeight, 3));
  EXPECT_EQ(volume->GetGeometry()->VoxelToWorld({{2, 1, 2}}), MakePoint(-9.5, 20.75, 7.5));
  EXPECT_EQ(volume->GetPixelValue({{2, 1, 0}}), ValueAt(MakePoint(-9.5, 20.75, 2.5)));
  EXPECT_EQ(volume->GetPixelValue({{2, 1, 2}}), ValueAt(MakePoint(-9.5, 20.75, 7.5)));
}

TEST_F(DicomFolders, AnObliqueSeriesIsStackedAlongItsNormalWithTheStepBetweenItsPositions)
{
  const Matrix3D turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 1.1).matrix;
  const Vector3D normal = Column(turn, 2);
  constexpr double kStepMM = 2.5;
  for (const int k : {3, 0, 4, 1, 2})
    WriteSlice(VESK_TEXT("IM" << (7 * k) % 5), 1, MakePoint(-10, 20, 30) + normal * (kStepMM * k), "AXIAL", turn);

  const auto volume = ReadImageFile(folder.Path());
  ASSERT_THAT(volume->GetDimensions(), ElementsAre(kWidth, kHeight, 5));
  const Geometry3D& grid = *volume->GetGeometry();
  const Vector3D diagonal = Column(turn, 0) * 0.5 + Column(turn, 1) * 0.75 + normal * kStepMM;
  EXPECT_LT((grid.IndexToWorld(MakeVector(1, 1, 1)) - diagonal).GetNorm(), 1e-4);
  for (long z = 0; z < 5; ++z)
    for (long y = 0; y < kHeight; ++y)
      for (long x = 0; x < kWidth; ++x)
        ASSERT_NEAR(volume->GetPixelValue({{x, y, z}}), ValueAt(grid.VoxelToWorld({{x, y, z}})), 0.5 + 1e-3)
          << x << " " << y << " " << z;
}

TEST_F(DicomFolders, ATiltedGantryGivesAnUprightGridWithEverythingInItsPlace)
{
  for (const double lean : {0.5, -0.5})
  {
    SCOPED_TRACE(lean);
    for (const int z : {0, 1, 2, 3})
      WriteSlice(VESK_TEXT(z << ".dcm"), 1, MakePoint(5, 20 + lean * z, 2 * z));

    const auto volume = ReadImageFile(folder.Path());
    const Geometry3D& grid = *volume->GetGeometry();
    ASSERT_THAT(volume->GetDimensions(), ElementsAre(kWidth, kHeight + 2, 4));
    EXPECT_EQ(grid.IndexToWorld(MakeVector(0, 0, 1)), MakeVector(0, 0, 2));
    for (const long z : {0, 1, 2, 3})
      for (long y = 2; y < kHeight; ++y)
        EXPECT_EQ(volume->GetPixelValue({{3, y, z}}), ValueAt(grid.VoxelToWorld({{3, y, z}})));
    EXPECT_EQ(volume->GetPixelValue({{3, 0, lean > 0 ? 3 : 0}}), ValueAt(MakePoint(5, 20, 0))) << "the lowest value";
  }
}

TEST_F(DicomFolders, ALastSliceThatIsCutShortAnywhereIsRefused)
{
  for (const bool packed : {false, true})
  {
    compressed = packed;
    for (const int z : {0, 1, 2})
      WriteSlice(VESK_TEXT("IM" << z), 1, MakePoint(0, 0, z));
    ASSERT_EQ(ReadImageFile(folder.Path())->GetDimension(2), 3u);

    for (auto length = fs::file_size(folder / "IM2"); length-- > 0;)
    {
      fs::resize_file(folder / "IM2", length);
      ASSERT_THAT([&] { ReadImageFile(folder.Path()); }, ThrowsError("IM2")) << length;
      ASSERT_THAT([&] { ReadImageFile(folder / "IM2"); }, ThrowsError("IM2")) << length;
    }
  }
}

/// Gives what is written to the process's standard error, where the JPEG decoders below GDCM write, while it lives.
class StandardErrorCapture
{
public:
  StandardErrorCapture()
  {
    std::fflush(stderr);
    dup2(fileno(m_File), STDERR_FILENO);
  }
  ~StandardErrorCapture() { Stop(); }

  std::string Text()
  {
    Stop();
    std::string text;
    std::rewind(m_File);
    for (int character; (character = std::fgetc(m_File)) != EOF;)
      text += static_cast<char>(character);
    return text;
  }

private:
  void Stop()
  {
    std::fflush(stderr);
    dup2(m_Saved, STDERR_FILENO);
  }

  std::FILE* m_File = std::tmpfile();
  int m_Saved = dup(STDERR_FILENO);
};

/// libjpeg fills in what it cannot read: the rest of a scan whose coded data run out, and after a code that its tables
/// do not hold or a restart marker out of place, it decodes on out of step. None of it may pass as a picture, and
/// zeros that pad the coded data, which change no pixel, must not stop one.
TEST_F(ImageFiles, AJpegWhosePixelsTheDecoderWouldMakeUpIsRefusedInOneLine)
{
  const std::string baseline = test::GreyJpeg(96, 80), progressive = test::GreyJpeg(96, 80, {.progressive = true});
  const std::string restarts = test::GreyJpeg(96, 80, {.restartRows = 1});
  const auto [begin, end] = test::LastScan(baseline);
  const auto changed = [](std::string bytes, std::size_t at, std::size_t count, const std::string& with) {
    return bytes.replace(at, count, with);
  };
  // More than libjpeg reads ahead of the data that it decodes, and passes over without a word.
  constexpr std::size_t kPadding = 64;
  std::string stuffedOnes;
  for (int pair = 0; pair < 6; ++pair)
    stuffedOnes += std::string("\xFF\x00", 2); // 48 one bits, longer than any code with its extra bits
  std::string huge = progressive;
  const std::size_t frame = huge.find("\xFF\xC2");
  huge.replace(frame + 5, 4, "\xFD\xE8\xFD\xE8"); // 65000 x 65000
  // Arithmetic codes may pack a plain picture tighter than a bit a block, so only the memory bounds such a frame; in
  // colour, with its chroma sampled at half the rate, a progressive one takes 12.7 GB of coefficients and as much again
  // of pixels.
  std::string hugeColour = test::GreyJpeg(96, 80, {.progressive = true, .arithmetic = true, .colour = true});
  hugeColour.replace(hugeColour.find("\xFF\xCA") + 5, 4, "\xFD\xE8\xFD\xE8");
  // Past the end of its coded data, the decoder reads on as if zeros followed, and it made up 4 GB of noise in a
  // minute for a frame of 65000 × 65000. The blocks of noise come in the same order at any width, so a frame of 16 MB
  // shows it, also where less than 4 GB are free.
  std::string noise = test::GreyJpeg(96, 80, {.arithmetic = true});
  noise.replace(noise.find("\xFF\xC9") + 5, 4, "\x0F\xA0\x0F\xA0"); // 4000 x 4000

  struct Case
  {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  const Case cases[] = {
    {"cut.jpg", changed(baseline, (begin + end) / 2, end - (begin + end) / 2, ""), "premature end of data segment"},
    // libjpeg takes a code that its tables lack for a zero, and finds the coded data go on after the last block.
    {"ones.jpg", changed(baseline, (begin + end) / 2, 0, stuffedOnes), "extraneous bytes before marker 0xd9"},
    {"restart.jpg", changed(restarts, restarts.find("\xFF\xD2"), 2, "\xFF\xD5"), "found marker 0xd5 instead of RST2"},
    {"junk.jpg", changed(baseline, end, 0, std::string(kPadding, '\x11')), "extraneous bytes before marker 0xd9"},
    // This one crashed ITK's reader in libjpeg.
    {"scans.jpg", changed(progressive, test::ScanHeader(progressive, 1) + 4, 1, "\xCB"), "Bogus marker length"},
    {"huge.jpg", huge, "its frame claims more pixels than its data can code"},
    {"colour.jpg", hugeColour, "its voxels are colours or vectors, not grey values"},
    {"noise.jpg", noise, "the decoder would make up pixels: a block averages grey "},
  };
  for (const Case& file : cases)
  {
    SCOPED_TRACE(file.name);
    WriteFile(folder / file.name, file.bytes);
    const test::LogCapture log;
    StandardErrorCapture errors;
    try
    {
      ReadImageFile(folder / file.name);
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      EXPECT_THAT(MessageOf(error), AllOf(HasSubstr(file.name), HasSubstr(file.refusal)));
      EXPECT_EQ(MessageOf(error).find('\n'), std::string::npos) << MessageOf(error);
    }
    EXPECT_EQ(errors.Text(), "");
    EXPECT_THAT(log.Messages(), testing::IsEmpty());
  }

  // Padding, as some writers leave it before the end marker, is passed over with one warning; also in a picture that
  // ends in grey 165, the mark that the check for a read cut short leaves in the last voxel.
  for (const std::string& picture : {baseline, test::GreyJpeg(96, 80, {.flat = 165})})
  {
    WriteFile(folder / "padded.jpg", changed(picture, test::LastScan(picture).end, 0, std::string(kPadding, '\0')));
    WriteFile(folder / "plain.jpg", picture);
    const test::LogCapture log;
    const Image::Pointer padded = ReadImageFile(folder / "padded.jpg");
    EXPECT_THAT(log.Messages(), ElementsAre(HasSubstr("padded.jpg: Corrupt JPEG data: ")));
    const Image::Pointer plain = ReadImageFile(folder / "plain.jpg");
    ASSERT_EQ(padded->GetVolumeBytes(), plain->GetVolumeBytes());
    EXPECT_EQ(std::memcmp(padded->GetVolumeData(0), plain->GetVolumeData(0), plain->GetVolumeBytes()), 0);
  }
}

TEST_F(DicomFolders, ASeriesOfManySlicesIsRefusedInOneLineThatNamesTheSliceAndWhy)
{
  // JPEG slices with padding before their end marker, which the decoder passes over with a complaint. The coded data
  // of one are changed by replacing `count` bytes from `at` with `with`, and its fragment's length with them.
  compressed = true;
  constexpr int kSlices = 120;
  const auto reshape = [&](const fs::path& file, auto place) {
    std::string bytes = ReadFile(file);
    const std::size_t end = bytes.rfind("\xFF\xD9");
    const std::size_t sos = bytes.rfind("\xFF\xDA", end);
    const std::size_t fragment = bytes.rfind(std::string("\xFE\xFF\x00\xE0", 4), sos);
    ASSERT_NE(end, bytes.npos);
    ASSERT_NE(sos, bytes.npos);
    ASSERT_NE(fragment, bytes.npos);
    const std::size_t coded = sos + 2 + (std::uint8_t(bytes[sos + 2]) << 8 | std::uint8_t(bytes[sos + 3]));
    ASSERT_LT(coded + 8, end) << "too few coded bytes to cut";
    const auto [at, count, with] = place(coded, end);
    ASSERT_EQ((with.size() - count) % 2, 0u) << "a fragment's length is even";
    std::uint32_t length;
    std::memcpy(&length, &bytes[fragment + 4], 4);
    ASSERT_EQ(fragment + 8 + length, bytes.find(std::string("\xFE\xFF\xDD\xE0", 4), fragment));
    length += static_cast<std::uint32_t>(with.size() - count);
    std::memcpy(&bytes[fragment + 4], &length, 4);
    WriteFile(file, bytes.replace(at, count, with));
  };
  const auto writeSeries = [&] {
    for (int z = 0; z < kSlices; ++z)
    {
      const fs::path file = folder / VESK_TEXT("IM" << z);
      WriteSlice(file.filename(), 1, MakePoint(-40, 100, 300 + 1.5 * z));
      reshape(file, [](std::size_t, std::size_t end) { return std::tuple{end, std::size_t{0}, std::string(4, '\0')}; });
    }
  };
  const std::pair<std::function<void()>, const char*> cases[] = {
    {[&] {
       std::string bytes = ReadFile(folder / "IM60");
       for (std::size_t i = bytes.size() - 60; i < bytes.size() - 10; ++i)
         bytes[i] ^= 0x5a;
       WriteFile(folder / "IM60", bytes);
     },
     "IM60: its JPEG frame header is damaged"},
    // The decoder would fill in what the coded data no longer hold; without its end marker, GDCM sees it.
    {[&] {
       reshape(folder / "IM60", [](std::size_t coded, std::size_t end) {
         const std::size_t cut = (end - coded) / 2 & ~std::size_t{1};
         return std::tuple{end - cut, cut, std::string()};
       });
     },
     "IM60: its pixels are damaged or cut short: Corrupt JPEG data: premature end of data segment"},
    // A code that the decoder's tables lack, after which it decodes on out of step and complains again; GDCM itself
    // refuses more than one complaint.
    {[&] {
       reshape(folder / "IM60", [](std::size_t coded, std::size_t end) {
         std::string ones;
         for (int pair = 0; pair < 6; ++pair)
           ones += std::string("\xFF\x00", 2);
         return std::tuple{(coded + end) / 2, std::size_t{0}, ones};
       });
     },
     "IM60: its pixels cannot be decoded: Too many warning"},
    {[&] {
       reshape(folder / "IM60", [](std::size_t coded, std::size_t end) {
         const std::size_t keep = coded + (end - coded) / 2, cut = (end + 2 - keep) & ~std::size_t{1};
         return std::tuple{end + 2 - cut, cut, std::string()};
       });
     },
     "IM60: its pixels cannot be decoded: Impossible length"},
    {[&] {
       width = kWidth + 1;
       WriteSlice("IM60", 1, MakePoint(-40, 100, 300 + 1.5 * 60));
       width = kWidth;
     },
     "IM60 has 7 × 8 pixels, but IM0 6 × 8"},
    {[&] { fs::remove(folder / "IM60"); }, "one may be missing"}};

  for (const auto& [damage, reason] : cases)
  {
    SCOPED_TRACE(reason);
    fs::remove_all(folder.Path());
    fs::create_directory(folder.Path());
    writeSeries();
    damage();

    const test::LogCapture log;
    StandardErrorCapture errors;
    std::string message;
    try
    {
      ReadImageFile(folder.Path());
    }
    catch (const itk::ExceptionObject& error)
    {
      message = error.GetDescription();
    }
    EXPECT_EQ(errors.Text(), "");
    EXPECT_THAT(message, testing::HasSubstr(reason));
    EXPECT_EQ(std::ranges::count(message, '\n'), 0) << message;
    EXPECT_THAT(log.Messages(), testing::IsEmpty()) << "the slices' complaints, of a folder refused for its own reason";
  }

  // Read whole, the folder says once how many of its slices the decoder complained of, each read alone saying it once.
  fs::remove_all(folder.Path());
  fs::create_directory(folder.Path());
  writeSeries();
  std::size_t complained = 0;
  for (int z = 0; z < kSlices; ++z)
  {
    const test::LogCapture alone;
    ReadImageFile(folder / VESK_TEXT("IM" << z));
    EXPECT_LE(alone.Messages().size(), 1u);
    complained += alone.Messages().size();
  }
  ASSERT_EQ(complained, std::size_t{kSlices}) << "each slice's padding";
  const test::LogCapture log;
  StandardErrorCapture errors;
  const auto volume = ReadImageFile(folder.Path());
  EXPECT_EQ(errors.Text(), "");
  ASSERT_EQ(volume->GetDimension(2), unsigned{kSlices});
  // The padding left every pixel as it was coded (this far from the origin, the values wrap around as shorts).
  const Geometry3D& grid = *volume->GetGeometry();
  for (long z = 0; z < kSlices; ++z)
    for (long y = 0; y < kHeight; ++y)
      for (long x = 0; x < kWidth; ++x)
        ASSERT_EQ(volume->GetPixelValue({{x, y, z}}),
                  static_cast<short>(std::lround(ValueAt(grid.VoxelToWorld({{x, y, z}})))))
          << x << " " << y << " " << z;
  EXPECT_THAT(log.Messages(),
              ElementsAre(testing::ContainsRegex(
                VESK_TEXT("of 120 slices, " << complained << " gave notes while decoding; the first, IM[0-9]+: "
                                            << "Corrupt JPEG data: [0-9]+ extraneous bytes before marker 0xd9"))));
}

/// GDCM follows an RLE frame's header wherever it points, and makes up what the runs of its segments do not give: a
/// damaged count of segments crashed it. A JPEG slice of a sample width that the standard does not allow, or whose
/// frame header is damaged, made it abort, and so did a recognition code of the standard's forerunners that is none,
/// and an element of the image's size, layout, place or pixels whose stated representation is not its own. A dose grid
/// that states one offset of its frames, or offsets and no count of them, made it abort too.
TEST_F(DicomFolders, AnRleSliceIsReadAsItsOriginalAndAFrameThatWouldCrashTheDecoderIsRefusedInOneLine)
{
  WriteSlice("plain.dcm", 1, MakePoint(-40, 100, 300));
  const std::string rle = test::AsRle(folder / "plain.dcm");
  WriteFile(folder / "rle.dcm", rle);
  ExpectSameImage(*ReadImageFile(folder / "rle.dcm"), *ReadImageFile(folder / "plain.dcm"), 0);
  // Some writers pad a file to an even length with a zero byte after its last element, and the items of a sequence
  // that follows the pixels, as digital signatures do, are none of their frames. ITK writes implicit VR, GDCM's RLE
  // explicit.
  const auto signatures = [](bool explicitVr) {
    return std::string("\xFA\xFF\xFA\xFF", 4) + (explicitVr ? std::string("SQ\0\0", 4) : "") + "\xFF\xFF\xFF\xFF" +
           std::string("\xFE\xFF\x00\xE0\x0A\0\0\0", 8) + // an item of 10 bytes: its MAC ID number
           std::string("\x00\x04\x05\x00", 4) +
           (explicitVr ? std::string("US\x02\x00", 4) : std::string("\x02\0\0\0", 4)) + std::string("\x01\x00", 2) +
           std::string("\xFE\xFF\xDD\xE0\0\0\0\0", 8);
  };
  for (const auto& [name, explicitVr] : {std::pair{"plain.dcm", false}, {"rle.dcm", true}})
    for (const std::string& after : {std::string(1, '\0'), signatures(explicitVr)})
    {
      WriteFile(folder / "after.dcm", ReadFile(folder / name) + after);
      ExpectSameImage(*ReadImageFile(folder / "after.dcm"), *ReadImageFile(folder / "plain.dcm"), 0);
    }

  const std::size_t header = test::RleHeader(rle);
  const auto changed = [](std::string bytes, std::size_t at, std::uint32_t word) {
    for (int byte = 0; byte < 4; ++byte)
      bytes[at + byte] = static_cast<char>(word >> 8 * byte);
    return bytes;
  };
  const auto element = [](const std::string& bytes, const char* tag) {
    return bytes.find(std::string(tag, 4) + "US") + 8;
  };
  std::string huge = rle;
  huge.replace(element(rle, "\x28\x00\x10\x00"), 2, "\xFF\xFF"); // rows
  huge.replace(element(rle, "\x28\x00\x11\x00"), 2, "\xFF\xFF"); // columns
  std::string literal = rle;
  literal[header + 64] = '\x7F'; // a first run of 128 bytes as they stand, which the segment does not hold
  compressed = true;
  WriteSlice("jpeg.dcm", 1, MakePoint(-40, 100, 300));
  std::string wide = ReadFile(folder / "jpeg.dcm");
  std::string tables = wide, recognition = wide, progressive = wide, frame = wide, empty = wide;
  progressive[progressive.find("\xFF\xC3") + 1] = '\xC2'; // 16 bits, which the lossless process alone codes
  empty.replace(empty.find("\xFF\xC3") + 1, 3, std::string("\xC1\x00\x02", 3)); // a frame that holds nothing
  std::string icon = wide, counted = wide;
  icon.insert(icon.find(std::string("\xE0\x7F\x10\x00OB", 6)), test::IconOfTwoRows("SS"));
  counted.insert(counted.find(std::string("\xE0\x7F\x10\x00OB", 6)), test::IconOfTwoRows("SS", false));
  frame.replace(frame.find("\xFF\xC3") + 5, 4, "\xB1\x61\x7F\x06"); // 32518 × 45409 pixels, 12 GB in GDCM
  // An element that GDCM reads as its dictionary's type, whose stated representation is another.
  const auto stated = [jpeg = wide](const char* element, const char* as) {
    const std::size_t at = jpeg.find(std::string(element, 6));
    EXPECT_NE(at, jpeg.npos) << as;
    return std::string(jpeg).replace(at + 4, 2, as);
  };
  tables[tables.find("\xFF\xC4")] = '\x7F';
  std::string restart = wide;
  restart[restart.find("\xFF\xC4") + 1] = '\xD4'; // a restart marker in the place of the tables
  recognition[recognition.find(std::string("\x08\x00\x30\x00TM", 6)) + 2] = '\x10'; // the study time as one
  wide.replace(element(wide, "\x28\x00\x00\x01"), 2, std::string("\xD7\x00", 2));   // 215 bits allocated

  const std::pair<const char*, std::string> files[] = {{"count.dcm", changed(rle, header, 0x0008'0002)},
                                                       {"three.dcm", changed(rle, header, 3)},
                                                       {"past.dcm", changed(rle, header + 8, 1000)},
                                                       {"before.dcm", changed(rle, header + 8, 10)},
                                                       {"literal.dcm", literal},
                                                       {"huge.dcm", huge},
                                                       {"wide.dcm", wide},
                                                       {"tables.dcm", tables},
                                                       {"restart.dcm", restart},
                                                       {"recognition.dcm", recognition},
                                                       {"progressive.dcm", progressive},
                                                       {"frame.dcm", frame},
                                                       {"empty.dcm", empty},
                                                       {"icon.dcm", icon},
                                                       {"counted.dcm", counted},
                                                       {"zeros.dcm", rle + std::string(7, '\0')}, // GDCM aborted
                                                       {"cut.dcm", rle + '\xFC'},
                                                       {"rows.dcm", stated("\x28\x00\x10\x00US", "SS")},
                                                       {"bits.dcm", stated("\x28\x00\x01\x01US", "OW")},
                                                       {"spacing.dcm", stated("\x28\x00\x30\x00\x44S", "FD")}, // DS
                                                       {"position.dcm", stated("\x20\x00\x32\x00\x44S", "UL")},
                                                       {"pixels.dcm", stated("\xE0\x7F\x10\x00OB", "UT")},
                                                       {"offset.dcm", test::RtDose("0")},
                                                       {"uncounted.dcm", test::RtDose("0\\2.5\\5", false)}};
  for (const auto& [name, bytes] : files)
  {
    SCOPED_TRACE(name);
    WriteFile(folder / name, bytes);
    try
    {
      ReadImageFile(folder / name);
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      EXPECT_THAT(MessageOf(error), HasSubstr(name));
      EXPECT_EQ(MessageOf(error).find('\n'), std::string::npos) << MessageOf(error);
    }
  }
}

/// GDCM takes an element as the dictionary's representation, as one of its alternatives (pixels in bytes or in words),
/// or as unknown (UN), as a writer states an element that it does not know; in either byte order, and in an icon.
TEST_F(DicomFolders, AnElementIsReadInARepresentationThatFitsItAndNamedWhereItsOneDoesNot)
{
  WriteSlice("plain.dcm", 1, MakePoint(-40, 100, 300));
  const Image::Pointer plain = ReadImageFile(folder / "plain.dcm");
  const std::string big = test::AsBigEndian(folder / "plain.dcm");
  const std::string bigRows("\x00\x28\x00\x10US\x00\x02", 8);
  ASSERT_NE(big.find(bigRows), big.npos);
  WriteFile(folder / "big.dcm", big);
  ExpectSameImage(*ReadImageFile(folder / "big.dcm"), *plain, 0);
  WriteFile(folder / "big.dcm", std::string(big).replace(big.find(bigRows) + 4, 2, "SS"));
  EXPECT_THAT([&] { ReadImageFile(folder / "big.dcm"); },
              AllOf(ThrowsError("big.dcm"), ThrowsError("its element (0028,0010) is stated as SS, where it is US")));

  compressed = true;
  WriteSlice("jpeg.dcm", 1, MakePoint(-40, 100, 300));
  std::string unknown = ReadFile(folder / "jpeg.dcm");
  const std::size_t rows = unknown.find(std::string("\x28\x00\x10\x00US\x02\x00", 8));
  ASSERT_NE(rows, unknown.npos);
  WriteFile(folder / "unknown.dcm", unknown.replace(rows + 4, 4, std::string("UN\0\0\x02\0\0\0", 8)));
  ExpectSameImage(*ReadImageFile(folder / "unknown.dcm"), *ReadImageFile(folder / "jpeg.dcm"), 0);
  for (const bool delimited : {true, false})
  {
    std::string icon = ReadFile(folder / "jpeg.dcm");
    WriteFile(folder / "icon.dcm",
              icon.insert(icon.find(std::string("\xE0\x7F\x10\x00OB", 6)), test::IconOfTwoRows("US", delimited)));
    ExpectSameImage(*ReadImageFile(folder / "icon.dcm"), *ReadImageFile(folder / "jpeg.dcm"), 0);
  }
}

/// After its signature, a file starts with its meta group, or, as some old writers leave that out, its data set; GDCM
/// reads a file that starts otherwise in another way, making room for whatever lengths it meets, 900 MB in a file of 4
/// KB.
TEST_F(DicomFolders, AFileWhoseFirstElementAfterItsSignatureIsOfAnotherGroupIsRefused)
{
  WriteFile(folder / "a.dcm", test::GreyFrames());
  std::string bytes = test::AsLosslessJpeg(folder / "a.dcm");
  ASSERT_EQ(bytes.substr(128, 6), std::string("DICM\x02\x00", 6));
  WriteFile(folder / "a.dcm", bytes.replace(132, 1, "\x5D"));
  EXPECT_THAT([&] { ReadImageFile(folder / "a.dcm"); },
              ThrowsError((folder / "a.dcm").string() + ": it is damaged or cut short"));
}

/// GDCM codes values of 12 bits in JPEG's extended process with frames of 16 bits, and decodes them so; it aborts on a
/// progressive frame of 16 bits.
TEST_F(DicomFolders, ALossyJpegSliceWhoseFramesStateSixteenBitsIsReadAsGdcmDecodesIt)
{
  const auto [coded, decoded] = test::ExtendedJpegSlice();
  const std::size_t frame = coded.find("\xFF\xC1");
  ASSERT_NE(frame, coded.npos);
  ASSERT_EQ(coded[frame + 4], '\x10') << "the frame's precision";
  WriteFile(folder / "lossy.dcm", coded);
  WriteFile(folder / "decoded.dcm", decoded);
  const Image::Pointer lossy = ReadImageFile(folder / "lossy.dcm");
  ExpectSameImage(*lossy, *ReadImageFile(folder / "decoded.dcm"), 0);
  EXPECT_EQ(lossy->GetGeometry()->GetSpacing(), MakeVector(0.7, 0.7, 1));
  // The disc's centre holds 2,224 with noise of 15 and the coding's loss.
  EXPECT_NEAR(lossy->GetPixelValue({{18, 10, 0}}), 2224, 80);
  EXPECT_NEAR(lossy->GetPixelValue({{1, 1, 0}}), 1224, 80);

  std::string progressive = coded;
  progressive[frame + 1] = '\xC2';
  WriteFile(folder / "progressive.dcm", progressive);
  EXPECT_THAT([&] { ReadImageFile(folder / "progressive.dcm"); },
              AllOf(ThrowsError("progressive.dcm"), ThrowsError("its JPEG frame header is damaged")));
}

/// GDCM's JPEG-LS and JPEG 2000 decoders write a frame of the size that its own header states into room made for the
/// image's rows and columns: damaged rows of 65535 by 65535 made it take 21 GB.
TEST_F(DicomFolders, AJpegLsOrJpeg2000SliceIsReadAsItsOriginalAndOneWhoseFrameIsNotTheImageSizeIsRefusedInOneLine)
{
  WriteSlice("plain.dcm", 1, MakePoint(-40, 100, 300));
  for (const auto& code : {test::AsJpegLs, test::AsJpeg2000})
  {
    const std::string coded = code(folder / "plain.dcm");
    WriteFile(folder / "coded.dcm", coded);
    ExpectSameImage(*ReadImageFile(folder / "coded.dcm"), *ReadImageFile(folder / "plain.dcm"), 0);

    std::string taller = coded;
    taller.replace(taller.find(std::string("\x28\x00\x10\x00US", 6)) + 8, 2, std::string("\x60\x00", 2)); // 96 rows
    WriteFile(folder / "taller.dcm", taller);
    try
    {
      ReadImageFile(folder / "taller.dcm");
      ADD_FAILURE() << "read";
    }
    catch (const itk::ExceptionObject& error)
    {
      EXPECT_THAT(MessageOf(error), HasSubstr("taller.dcm: its JPEG frame is"));
      EXPECT_EQ(MessageOf(error).find('\n'), std::string::npos) << MessageOf(error);
    }
  }
}

/// GDCM decodes each frame as it decodes the first: a damaged table in the last JPEG frame made it abort, and so did
/// a last JPEG 2000 frame of more rows than the image, which overran its buffer.
TEST_F(DicomFolders, EachFrameOfAJpegJpegLsOrJpeg2000SliceIsReadAsItsOriginalAndADamagedOneIsRefusedInOneLine)
{
  WriteFile(folder / "plain.dcm", test::GreyFrames());
  const Image::Pointer plain = ReadImageFile(folder / "plain.dcm");
  ASSERT_THAT(plain->GetDimensions(), ElementsAre(37, 21, 3));
  struct Coding
  {
    const char* name;
    std::string (*code)(const fs::path&);
    std::string frameStart, frameHeader;
    std::size_t linesAt; ///< from the frame's start, big-endian
  };
  const Coding codings[] = {{"JPEG", test::AsLosslessJpeg, "\xFF\xD8", "\xFF\xC3", 5},
                            {"JPEG-LS", test::AsJpegLs, "\xFF\xD8", "\xFF\xF7", 5},
                            {"JPEG 2000", test::AsJpeg2000, "\xFF\x4F\xFF\x51", "\xFF\x51", 12}};
  for (const Coding& coding : codings)
  {
    SCOPED_TRACE(coding.name);
    const std::string coded = coding.code(folder / "plain.dcm");
    WriteFile(folder / "coded.dcm", coded);
    ExpectSameImage(*ReadImageFile(folder / "coded.dcm"), *plain, 0);

    // Each frame is an item of its own, so the last one starts the last frame.
    const std::size_t last = coded.find(coding.frameHeader, coded.rfind(coding.frameStart));
    std::string taller = coded;
    taller.replace(last + coding.linesAt, 2, std::string("\x00\x2A", 2)); // 42 rows
    std::vector<std::pair<std::string, const char*>> damaged = {
      {taller, "its JPEG frame is 37 × 42 pixels, where the image is 37 × 21"}};
    if (const std::size_t tables = coded.find("\xFF\xC4", last); tables != coded.npos)
      damaged.emplace_back(std::string(coded).replace(tables, 1, "\x7F"), "its JPEG frame header is damaged");
    // Without its count of frames, the image has one.
    if (coding.frameHeader == "\xFF\xC3")
      damaged.emplace_back(std::string(coded).replace(coded.find(std::string("\x28\x00\x08\x00IS", 6)) + 2, 1, "\xD7"),
                           "its pixels hold 3 JPEG frames, where it has 1");
    // Coded data that run on past their end, on which GDCM asserts.
    if (coding.frameHeader == "\xFF\xF7")
      damaged.emplace_back(std::string(coded).replace(coded.rfind("\xFF\xD9") + 1, 1, "\xB5"),
                           "its JPEG-LS frame does not end with the marker that ends one");
    // Signed samples of 23 bits, which GDCM wrote past the frame's room, and samples of 8 bits in an image of 16 in the
    // second frame, on which OpenJPEG crashed.
    if (coding.frameHeader == "\xFF\x51")
    {
      const std::size_t second = coded.find(coding.frameStart, coded.find(coding.frameStart) + 1) + 2;
      for (const auto& [at, precision] : {std::pair{last, "\x96"}, std::pair{second, "\x07"}})
        damaged.emplace_back(std::string(coded).replace(at + 38, 1, precision),
                             "its JPEG 2000 frame's samples do not fit those of the image");
    }
    for (const auto& [bytes, reason] : damaged)
    {
      WriteFile(folder / "damaged.dcm", bytes);
      try
      {
        ReadImageFile(folder / "damaged.dcm");
        ADD_FAILURE() << "read";
      }
      catch (const itk::ExceptionObject& error)
      {
        EXPECT_THAT(MessageOf(error), HasSubstr(std::string("damaged.dcm: ") + reason));
        EXPECT_EQ(MessageOf(error).find('\n'), std::string::npos) << MessageOf(error);
      }
    }
  }
}

/// Multi-frame images state the orientation of their planes in the functional groups that their frames share, or in
/// each frame's own; GDCM looks in the first frame's, and aborts the process where it finds none.
TEST_F(DicomFolders, AMultiFrameImageWhoseFunctionalGroupsStateNoOrientationOfItsPlanesIsRefusedInOneLine)
{
  WriteFile(folder / "plain.dcm", test::GreyFrames());
  const Image::Pointer plain = ReadImageFile(folder / "plain.dcm");
  const std::string frames = ReadFile(folder / "plain.dcm");
  for (const unsigned without : {0u, 3u})
  {
    SCOPED_TRACE(without);
    WriteFile(folder / "frames.dcm", test::WithPlaneOrientationPerFrame(frames, without));
    ExpectSameImage(*ReadImageFile(folder / "frames.dcm"), *plain, 0);
  }

  // The tag of the shared orientation one bit away from its own, as a damaged file may have it.
  const std::size_t shared = frames.find(std::string("\x20\x00\x37\x00", 4));
  ASSERT_NE(shared, frames.npos);
  for (const std::string& bytes : {test::WithPlaneOrientationPerFrame(frames, 1),
                                   std::string(frames).replace(shared + 3, 1, std::string("\x40", 1))})
  {
    WriteFile(folder / "frames.dcm", bytes);
    EXPECT_THAT([&] { ReadImageFile(folder / "frames.dcm"); },
                ThrowsError((folder / "frames.dcm").string() +
                            ": its functional groups state no orientation of its planes (0020,0037), for all its "
                            "frames or for its first"));
  }
}

/// Treatment planning exports put the dose grid in the folder of the CT that it was planned on. The offsets of its
/// frames along the normal of its rows and columns are their distances from the first or their patient's z, and may
/// fall; GDCM takes the step between the first two for that between all.
TEST_F(DicomFolders, ADoseGridIsReadWithTheStepBetweenItsFramesAndOneThatGdcmCannotPlaceIsRefusedBesideTheCt)
{
  const Point3D first = MakePoint(-210.5, 140.25, 905);
  constexpr std::array<double, 6> kAxial = {1, 0, 0, 0, 1, 0}, kFlipped = {1, 0, 0, 0, -1, 0};
  struct Grid
  {
    const char* offsets;
    std::array<double, 6> orientation;
    std::array<double, 3> planesZ; ///< of the frames, in world millimetres
  };
  const Grid grids[] = {{"0\\4\\8", kAxial, {905, 909, 913}},
                        {"0\\-4\\-8", kAxial, {905, 901, 897}},
                        {"905\\909\\913", kAxial, {905, 909, 913}},
                        // The normal points down, so the falling offsets climb.
                        {"0\\-3.3333333\\-6.6666667", kFlipped, {905, 908.3333333, 911.6666667}},
                        // Rounded to a tenth, the first step is 3.3 and the second 3.4.
                        {"0\\3.3\\6.7", kAxial, {905, 908.35, 911.7}},
                        // 3.1 mm apart, as single precision keeps them: each a few hundred-thousandths of a millimetre
                        // off, far more than the nine digits round.
                        {"905\\908.099976\\911.200012", kAxial, {905, 908.1, 911.2}}};
  for (const Grid& grid : grids)
  {
    SCOPED_TRACE(grid.offsets);
    WriteFile(folder / "dose.dcm", test::RtDose(grid.offsets, true, grid.orientation));
    const Image::Pointer dose = ReadImageFile(folder / "dose.dcm");
    ASSERT_THAT(dose->GetDimensions(), ElementsAre(5, 4, 3));
    const double row = grid.orientation[4];
    for (const long z : {0, 1, 2})
    {
      const Point3D pixel = MakePoint(first[0] + 2.5 * 3, first[1] + row * 3 * 2, grid.planesZ[z]);
      EXPECT_LT(dose->GetGeometry()->VoxelToWorld({{3, 2, z}}).EuclideanDistanceTo(pixel), 1e-4) << z;
      EXPECT_EQ(dose->GetPixelValue({{3, 2, z}}), 100 * z + 23);
    }
  }

  // Samples of 32 bits of which fewer hold the value, as the standard allows; GDCM aborts on them.
  std::string stored = test::RtDose("0\\2.5\\5");
  const std::size_t bitsStored = stored.find(std::string("\x28\x00\x01\x01US\x02\x00\x20\x00", 10));
  ASSERT_NE(bitsStored, stored.npos);
  WriteFile(folder / "dose.dcm", stored.replace(bitsStored + 8, 1, "\x18"));
  EXPECT_THAT([&] { ReadImageFile(folder / "dose.dcm"); },
              ThrowsError((folder / "dose.dcm").string() +
                          ": its samples of 32 bits state 24 bits stored (0028,0101), where GDCM reads only 32"));

  constexpr const char* kField = " of its frames (3004,000C)";
  const std::pair<const char*, std::string> refused[] = {
    {"0", VESK_TEXT("its dose grid states one offset" << kField << ", where it needs two")},
    {"", VESK_TEXT("its dose grid states the offsets" << kField << " but not their number")},
    {"0\\2.5\\10", VESK_TEXT("the planes of its dose grid are not evenly spaced by the offsets" << kField)},
    {"0\\3.3\\6.9", VESK_TEXT("the planes of its dose grid are not evenly spaced by the offsets" << kField)},
    {"0\\0\\0", VESK_TEXT("the planes of its dose grid are not evenly spaced by the offsets" << kField)},
    {"0\\2.5\\5\\7.5", VESK_TEXT("its dose grid states 4 offsets" << kField << " for 3 frames")},
    {"0\\2.5", VESK_TEXT("its dose grid states 2 offsets" << kField << " for 3 frames")},
    // GDCM took the spacing from memory that nothing had written.
    {"0\\", VESK_TEXT("its dose grid states an offset" << kField << " that is no finite number: \"\"")},
    {"0\\nan\\5", VESK_TEXT("its dose grid states an offset" << kField << " that is no finite number: \"nan\"")},
    {"0\\1e400\\5", VESK_TEXT("its dose grid states an offset" << kField << " that is no finite number: \"1e400\"")}};
  for (const int z : {0, 1, 2})
    WriteSlice(VESK_TEXT("ct" << z << ".dcm"), 1, MakePoint(-10.5, 20, 2.5 + 2.5 * z));
  for (const auto& [offsets, reason] : refused)
  {
    SCOPED_TRACE(offsets);
    WriteFile(folder / "dose.dcm", *offsets ? test::RtDose(offsets) : test::RtDose("0\\2.5\\5", false));
    EXPECT_THAT([&] { ReadImageFile(folder / "dose.dcm"); },
                ThrowsError((folder / "dose.dcm").string() + ": " + reason));
    const Image::Pointer ct = ReadImageFile(folder.Path());
    ASSERT_THAT(ct->GetDimensions(), ElementsAre(kWidth, kHeight, 3));
    EXPECT_EQ(ct->GetPixelValue({{2, 1, 2}}), ValueAt(MakePoint(-9.5, 20.75, 7.5)));
  }
}

/// A disc holds a directory (DICOMDIR) of its files, which some writers keep in records of stated lengths, and a folder
/// may hold reports, structures and dose grids beside the slices. What a damaged file says before its damage may tell
/// it apart from the slices; a damaged slice, or a file that may be one, is never passed over.
TEST_F(DicomFolders, ADamagedFileThatIsNoneOfTheSlicesIsPassedOverAndOneThatMayBeOneIsNot)
{
  std::vector<std::string> slices;
  for (const int z : {0, 1, 2})
  {
    slices.push_back(VESK_TEXT("CT" << z));
    WriteSlice(slices.back(), 1, MakePoint(-10.5, 20, 2.5 + 2.5 * z));
    // The directory's maker takes only explicit files.
    WriteFile(folder / slices.back(), test::AsExplicit(folder / slices.back()));
  }
  const std::string directory = test::DicomDirectory(folder.Path(), slices);
  std::string records = directory;
  // Its first record states 10 bytes, fewer than its first element takes.
  const std::size_t first =
    records.find(std::string("\xFE\xFF\x00\xE0", 4), records.find(std::string("\x04\x00\x20\x12SQ", 6)));
  ASSERT_NE(first, records.npos);
  records.replace(first + 4, 4, std::string("\x0A\0\0\0", 4));
  WriteSlice("other.dcm", 2, MakePoint(-10.5, 20, 2.5));
  const std::string other = ReadFile(folder / "other.dcm");
  fs::remove(folder / "other.dcm");
  WriteSlice("CT3", 1, MakePoint(-10.5, 20, 10));
  const std::string fourth = test::AsExplicit(folder / "CT3");
  fs::remove(folder / "CT3");
  const std::size_t series = fourth.find(std::string("\x20\x00\x0E\x00", 4));
  ASSERT_NE(series, fourth.npos);
  // The length of its class (0008,0016), one byte of damage away: the walk then reads on from the wrong byte, and a
  // class cut short would seem to be another. The fourth slice is the last, so the other three would read as a whole.
  const std::size_t classUid = fourth.find(std::string("\x08\x00\x16\x00", 4));
  ASSERT_NE(classUid, fourth.npos);
  const std::size_t classLength = classUid + (fourth.compare(classUid + 4, 2, "UI") == 0 ? 6 : 8);
  const auto withClassLength = [&](int change) {
    std::string bytes = fourth;
    bytes[classLength] = static_cast<char>(bytes[classLength] + change);
    return bytes;
  };

  struct File
  {
    const char* name;
    std::string bytes;
    bool isSlice;
  };
  const File files[] = {{"DICOMDIR", directory, false},
                        {"DICOMDIR", records, false},
                        {"other.dcm", other.substr(0, other.size() - 10), false},
                        {"dose.dcm", test::RtDose("0\\2.5\\5") + '\xFC', false},
                        {"DICOMDIR", directory.substr(0, first + 40), false},
                        {"CT3", fourth.substr(0, fourth.size() - 10), true},
                        {"CT3", fourth.substr(0, series + 3), true},
                        {"CT3", withClassLength(1), true},
                        {"CT3", withClassLength(-4), true},
                        // Cut short before its class.
                        {"IM9", fourth.substr(0, 150), true}};
  for (const File& file : files)
  {
    SCOPED_TRACE(VESK_TEXT(file.name << ", row " << &file - files));
    WriteFile(folder / file.name, file.bytes);
    if (file.isSlice)
      EXPECT_THAT([&] { ReadImageFile(folder.Path()); },
                  AllOf(ThrowsError((folder / file.name).string()), ThrowsError("it is damaged or cut short")));
    else
    {
      const Image::Pointer ct = ReadImageFile(folder.Path());
      ASSERT_THAT(ct->GetDimensions(), ElementsAre(kWidth, kHeight, 3));
      EXPECT_EQ(ct->GetPixelValue({{2, 1, 2}}), ValueAt(MakePoint(-9.5, 20.75, 7.5)));
    }
    fs::remove(folder / file.name);
  }
}

TEST_F(DicomFolders, ASecondaryCaptureKeepsItsPixelSpacing)
{
  const std::string ctImage = "1.2.840.10008.5.1.4.1.1.2";
  WriteSlice("a.dcm", 1, MakePoint(0, 0, 0));
  std::string bytes = ReadFile(folder / "a.dcm");
  for (auto place = bytes.find(ctImage); place != bytes.npos; place = bytes.find(ctImage))
    bytes.replace(place, ctImage.size(), "1.2.840.10008.5.1.4.1.1.7");
  WriteFile(folder / "a.dcm", bytes);
  EXPECT_EQ(ReadImageFile(folder / "a.dcm")->GetGeometry()->GetSpacing(), MakeVector(0.5, 0.75, 1));
}

TEST_F(DicomFolders, NothingIsGuessed)
{
  const auto read = [&] { ReadImageFile(folder.Path()); };
  EXPECT_THAT(read, AllOf(ThrowsError(folder.Path()), ThrowsError("0 DICOM series")));

  for (const int z : {0, 1, 3})
    WriteSlice(VESK_TEXT("first" << z << ".dcm"), 1, MakePoint(0, 0, z));
  EXPECT_THAT(read, ThrowsError("one may be missing"));

  for (const int z : {0, 1})
    WriteSlice(VESK_TEXT("second" << z << ".dcm"), 2, MakePoint(0, 0, z));
  EXPECT_THAT(read, ThrowsError("2 DICOM series"));
}

} // namespace
} // namespace vesk
