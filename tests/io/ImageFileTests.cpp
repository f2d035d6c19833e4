#include "platform/common/Numbers.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/images/ObliqueImage.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkGDCMImageIO.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkMetaDataObject.h>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::ExpectSameImage;
using test::ObliqueImage;
using test::ThrowsError;
using testing::AllOf;
using testing::ElementsAre;
using Volume = itk::Image<short, 3>;

/// NIfTI keeps positions in single precision.
constexpr double kFilePrecisionMM = 1e-3;

void WriteWithItk(const Image* image, const fs::path& path, itk::ImageIOBase* format = nullptr)
{
  const auto writer = itk::ImageFileWriter<Volume>::New();
  writer->SetInput(CastToItkImage<Volume>(image));
  writer->SetFileName(path);
  writer->UseCompressionOn();
  if (format)
  {
    writer->SetImageIO(format);
    writer->UseCompressionOff();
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
    EXPECT_EQ(read->GetGeometry(1)->GetTimeBounds(), (TimeBounds{40, 80}));
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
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

TEST_F(ImageFiles, ASliceKeepsItsPlaceInSpace)
{
  const auto slice = ObliqueImage({5, 4});
  WriteImageFile(*slice, folder / "slice.mha");
  EXPECT_EQ(ReadImageFile(folder / "slice.mha")->GetGeometry()->GetOrigin(), slice->GetGeometry()->GetOrigin());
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

TEST_F(ImageFiles, AHeaderThatDescribesNoScanIsRefused)
{
  for (const std::string fault :
       {"DimSize = 2 2 2\nElementSpacing = 1 0 1", "DimSize = 2 0 2", "DimSize = 2000000000 2000000000 2000000000",
        "DimSize = 2 2 2\nElementNumberOfChannels = 3"})
  {
    SCOPED_TRACE(fault);
    WriteFile(folder / "a.mha", "ObjectType = Image\nNDims = 3\n" + fault +
                                  "\nElementType = MET_UCHAR\nElementDataFile = LOCAL\n" + std::string(24, 'x'));
    EXPECT_THAT([&] { ReadImageFile(folder / "a.mha"); }, ThrowsError("a.mha"));
  }
}

class DicomFolders : public ImageFiles
{
protected:
  /// A slice of 3 x 2 pixels of one value, 0.5 mm apart along x and 0.75 mm along y.
  void WriteSlice(const std::string& name, int series, const Point3D& position, short value)
  {
    const auto slice = Image::New();
    slice->Initialize(PixelType::Of<short>(), {3, 2, 1});
    std::ranges::fill(slice->GetVoxels<short>(), value);
    slice->GetGeometry()->SetOrigin(position);
    slice->GetGeometry()->SetSpacing(MakeVector(0.5, 0.75, 1));

    const auto format = itk::GDCMImageIO::New();
    format->KeepOriginalUIDOn();
    for (const auto& [tag, text] : {std::pair<std::string, std::string>{"0008|0060", "CT"},
                                    {"0020|000d", "1.2.3"},
                                    {"0020|000e", VESK_TEXT("1.2.3." << series)}})
      itk::EncapsulateMetaData(format->GetMetaDataDictionary(), tag, text);
    WriteWithItk(slice, folder / name, format);
  }
};

TEST_F(DicomFolders, SlicesAreStackedByPositionAlsoUnderATiltedGantry)
{
  WriteSlice("a.dcm", 1, MakePoint(-10.5, 21, 7.5), 300);
  WriteSlice("b.dcm", 1, MakePoint(-10.5, 20, 2.5), -100);
  WriteSlice("c.dcm", 1, MakePoint(-10.5, 20.5, 5), 200);
  WriteSlice("scout.dcm", 2, MakePoint(0, 0, 0), 1);

  const test::DecimalCommaLocale locale;
  const auto volume = ReadImageFile(folder.Path());
  ASSERT_THAT(volume->GetDimensions(), ElementsAre(3, 2, 3));
  EXPECT_EQ(volume->GetPixelValue({{2, 1, 0}}), -100);
  EXPECT_EQ(volume->GetPixelValue({{2, 1, 2}}), 300);
  EXPECT_EQ(volume->GetGeometry()->VoxelToWorld({{2, 1, 2}}), MakePoint(-9.5, 21.75, 7.5));
}

TEST_F(DicomFolders, ASliceThatIsCutShortIsRefused)
{
  for (const int z : {0, 1, 2})
    WriteSlice(VESK_TEXT(z << ".dcm"), 1, MakePoint(0, 0, z), 1);
  fs::resize_file(folder / "2.dcm", fs::file_size(folder / "2.dcm") - 4);
  EXPECT_THAT([&] { ReadImageFile(folder.Path()); }, ThrowsError("2.dcm"));
}

TEST_F(DicomFolders, NothingIsGuessed)
{
  const auto read = [&] { ReadImageFile(folder.Path()); };
  EXPECT_THAT(read, AllOf(ThrowsError(folder.Path()), ThrowsError("0 DICOM series")));

  for (const int z : {0, 1, 3})
    WriteSlice(VESK_TEXT("first" << z << ".dcm"), 1, MakePoint(0, 0, z), 1);
  EXPECT_THAT(read, ThrowsError("one may be missing"));

  for (const int z : {0, 1})
    WriteSlice(VESK_TEXT("second" << z << ".dcm"), 2, MakePoint(0, 0, z), 1);
  EXPECT_THAT(read, ThrowsError("2 DICOM series"));
}

} // namespace
} // namespace vesk
