#include "apps/liver/LiverCommand.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapemodel/ModelFiles.h"
#include "shapetraining/ShapeModelTrainer.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/images/ForeignHeaders.h"
#include "tests/images/JpegFiles.h"
#include "tests/images/RleDicom.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkGDCMImageIO.h>
#include <itkImageFileWriter.h>
#include <itkMetaDataObject.h>
#include <sys/wait.h>
#include <zlib.h>

#include <ranges>
#include <regex>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using testing::HasSubstr;

/// The option directory holds a model of few cases, which is enough here.
class LiverCommand : public testing::Test
{
protected:
  static const TrainedShapeModel& Trained()
  {
    static const TrainedShapeModel model = [] {
      ShapeModelTrainer trainer(TrainingSettings::For(kLiverModel));
      for (unsigned int seed = 0; seed < 3; ++seed)
      {
        const phantoms::Torso torso = phantoms::VaryingTorso(seed);
        trainer.AddCase(*torso.ct, *torso.liver);
      }
      return trainer.Train();
    }();
    return model;
  }

  static const fs::path& Models()
  {
    static const TemporaryDirectory directory;
    if (fs::is_empty(directory.Path()))
      Trained().Write(kLiverModel, directory.Path());
    return directory.Path();
  }

  TemporaryDirectory directory;
  const fs::path ct = directory / "ct.nii";
  const fs::path mask = directory / "mask.nii.gz";
  test::ScopedVariable options{"VANTOR_OPTION_DIR", Models()};
  test::StreamCapture output{std::cout};
};

/// The same image in the world, with all three axes stored backward.
template <class TImage>
void Reverse(TImage& image)
{
  image.SetOrigin(image.template TransformIndexToPhysicalPoint<double>(image.GetBufferedRegion().GetUpperIndex()));
  image.SetDirection(image.GetDirection() * -1.0);
  std::reverse(image.GetBufferPointer(), image.GetBufferPointer() + image.GetPixelContainer()->Size());
}

/// The slices from `first` up, as a tilted gantry gives them: each lies `lean` millimetres behind the one below.
void WriteDicomFolder(const phantoms::ScanImage& ct, unsigned int first, double lean, const fs::path& folder)
{
  fs::create_directory(folder);
  for (unsigned int z = first; z < ct.GetBufferedRegion().GetSize(2); ++z)
  {
    const auto size = ct.GetBufferedRegion().GetSize();
    const auto slice = phantoms::UniformScan({{size[0], size[1], 1}, ct.GetSpacing()}, 0);
    std::copy_n(&ct.GetPixel({0, 0, z}), size[0] * size[1], slice->GetBufferPointer());
    slice->SetOrigin(MakePoint(-170, -150 + lean * z, -900 + ct.GetSpacing()[2] * z));

    const auto format = itk::GDCMImageIO::New();
    format->KeepOriginalUIDOn();
    for (const auto& [tag, text] :
         {std::pair{"0008|0060", "CT"}, {"0028|0004", "MONOCHROME2"}, {"0020|000d", "1.2.3"}, {"0020|000e", "1.2.3.4"}})
      itk::EncapsulateMetaData<std::string>(format->GetMetaDataDictionary(), tag, text);

    const auto writer = itk::ImageFileWriter<phantoms::ScanImage>::New();
    writer->SetInput(slice);
    writer->SetImageIO(format);
    writer->UseInputMetaDataDictionaryOff();
    writer->SetFileName(folder / (std::to_string(z) + ".dcm"));
    writer->Update();
  }
}

TEST_F(LiverCommand, SegmentsATiltedDicomSeriesOnItsUprightGrid)
{
  const phantoms::Torso torso = phantoms::VaryingTorso(100);
  WriteDicomFolder(*torso.ct, 0, /*lean=*/0.7, directory / "series");
  const test::StreamCapture warnings(std::cerr);
  ASSERT_EQ(RunLiverCommand({directory / "series", mask}), 0) << warnings.Text();
  EXPECT_EQ(warnings.Text(), "");

  // The lean shears the liver in the world, and that keeps its volume.
  const double expected = MaskVolume(*torso.liver) / kCubicMillimetresPerMillilitre;
  const std::string text = output.Text();
  EXPECT_NEAR(std::stod(text.substr(text.find("Volume ") + 7)), expected, 0.02 * expected);

  const auto liver = ImageToItk<phantoms::MaskImage>(ReadImageFile(mask));
  EXPECT_TRUE(HaveSameGrid(*liver, *CastToItkImage<phantoms::ScanImage>(ReadImageFile(directory / "series"))));
  EXPECT_TRUE(liver->GetDirection().GetVnlMatrix().is_identity(1e-6));
}

TEST_F(LiverCommand, WarnsWhenTheScanCutsTheLiverOff)
{
  WriteDicomFolder(*phantoms::VaryingTorso(100).ct, /*first=*/45, 0, directory / "series");
  const test::StreamCapture warnings(std::cerr);
  EXPECT_EQ(RunLiverCommand({directory / "series", mask}), 0);
  EXPECT_THAT(warnings.Text(), HasSubstr("the liver reaches the edge of the scan"));
}

TEST_F(LiverCommand, WritesTheMaskOnTheGridOfAFlippedFile)
{
  const phantoms::Torso torso = phantoms::VaryingTorso(100);
  Reverse(*torso.ct);
  Reverse(*torso.liver);
  WriteImageFile(*ITKImageImport(torso.ct), ct);

  ASSERT_EQ(RunLiverCommand({ct, mask}), 0);
  const auto liver = ImageToItk<phantoms::MaskImage>(ReadImageFile(mask));
  EXPECT_GT(Dice(*liver, *torso.liver), 0.95);
  EXPECT_THAT(output.Text(), HasSubstr("Volume " + std::to_string(std::lround(MaskVolume(*liver) / 1000)) + " ml"));
}

TEST_F(LiverCommand, FailsWithOneLineAndNoMask)
{
  WriteImageFile(*ITKImageImport(phantoms::PlainTorso({.size = {{56, 48, 32}}, .lungs = false}).ct), ct);
  const fs::path damaged = directory / "damaged";
  fs::copy(Models(), damaged);
  fs::resize_file(damaged / kLiverModel.appearanceFile, 1000);
  WriteFile(directory / "text.nii", "no image");
  WriteFile(directory / "sheared.mha", "NDims = 3\nDimSize = 2 2 2\nTransformMatrix = 1 0 0 0 1 0 0 0.6 0.8\n"
                                       "ElementType = MET_UCHAR\nElementDataFile = LOCAL\n12345678");

  std::vector<std::pair<Arguments, std::string>> cases = {
    {{ct}, "usage:"},
    {{ct, ct}, "would overwrite the CT"},
    {{ct, mask, "--models", directory.Path()}, "There is no liver model in"},
    {{ct, mask, "--models", damaged}, "cut short"},
    {{directory / "text.nii", mask}, "text.nii"},
    {{directory / "sheared.mha", mask}, "right angles"},
    {{ct, mask}, "Cannot place the liver: Dataset not evaluable"}};
  for (const test::MisplacingFile& file : test::MisplacingFiles())
  {
    WriteFile(directory / file.name, file.bytes);
    cases.push_back({{directory / file.name, mask}, file.field});
  }

  for (const auto& [arguments, text] : cases)
  {
    SCOPED_TRACE(arguments[0]);
    const test::StreamCapture errors(std::cerr);
    EXPECT_EQ(RunLiverCommand(arguments), 1);
    EXPECT_THAT(errors.Text(), HasSubstr(text));
    EXPECT_EQ(std::ranges::count(errors.Text(), '\n'), 1) << errors.Text();
    EXPECT_FALSE(fs::exists(mask));
  }
}

/// A PNG file's chunk with its length and checksum, as the format frames it.
std::string PngChunk(const std::string& type, const std::string& data)
{
  const std::string typed = type + data;
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
  return test::BytesOf(static_cast<std::uint32_t>(data.size()), std::endian::big) + typed +
         test::BytesOf(crc, std::endian::big);
}

/// The files that made the libraries below end the process, and the header that made one of them hang.
std::vector<std::pair<std::string, std::string>> FilesThatEndedTheProcess()
{
  const std::string signature = "\x89PNG\r\n\x1a\n";
  const std::string header = test::BytesOf(std::uint32_t{4}, std::endian::big) +
                             test::BytesOf(std::uint32_t{2}, std::endian::big) + std::string("\x08\x00\x00\x00\x00", 5);
  std::string pixels(2 * 5, '\0');
  std::string packed(compressBound(pixels.size()), '\0');
  uLongf packedBytes = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedBytes, reinterpret_cast<const Bytef*>(pixels.data()),
           pixels.size());
  packed.resize(packedBytes);
  const std::string good = signature + PngChunk("IHDR", header) + PngChunk("IDAT", packed) + PngChunk("IEND", "");
  std::string badChecksum = good;
  badChecksum[signature.size() + 25 + 10] ^= 0x40;

  std::string fields = "NRRD0004\ntype: short\ndimension: 3\nsizes: 2 3 4\nendian: little\nencoding: raw\n";
  for (int field = 0; field < 200'000; ++field)
    fields += "note" + std::to_string(field) + ":=" + std::to_string(field) + '\n';

  // A later scan of a progressive picture that names more components than it holds.
  std::string scans = test::GreyJpeg(96, 80, {.progressive = true});
  scans[test::ScanHeader(scans, 1) + 4] = '\xCB';

  return {{"crc.png", badChecksum},
          {"zero.png", signature + PngChunk("IHDR", std::string(13, '\0')) + PngChunk("IEND", "")},
          {"junk.jpg", "\xFF\xD8\xFF\xE0" + std::string(200, '\x7F')},
          {"scans.jpg", scans},
          {"fields.nrrd", fields + "\n" + std::string(48, '\0')}};
}

/// The command as its own process, so that a signal shows. 128 + the signal's number when one ended it.
int RunAsProcess(const std::vector<fs::path>& arguments, std::string& errors)
{
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "vantor-liver";
  const TemporaryDirectory folder;
  std::string line = program.string();
  for (const fs::path& argument : arguments)
    line += " '" + argument.string() + "'";
  const int status = std::system((line + " >/dev/null 2>'" + (folder / "errors").string() + "'").c_str());
  errors = ReadFile(folder / "errors");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(LiverCommand, AsAProcessRefusesFilesThatWouldEndItInTheLibrariesBelowWithStatus1AndOneLine)
{
  std::string errors;
  ASSERT_EQ(RunAsProcess({directory / "missing.nii", mask, "--models", Models()}, errors), 1) << errors;
  auto files = FilesThatEndedTheProcess();
  files.emplace_back("metres.nii", test::MisplacingFiles()[5].bytes);

  // An RLE slice whose frame names more segments than it holds, and one whose header claims 65535 × 65535 pixels.
  const auto slice = phantoms::UniformScan({{64, 48, 1}, MakeVector(0.7, 0.7, 1)}, 40);
  WriteDicomFolder(*slice, 0, 0, directory / "slices");
  const std::string rle = test::AsRle(directory / "slices" / "0.dcm");
  std::string segments = rle, huge = rle;
  segments.replace(test::RleHeader(rle), 4, std::string("\x02\x00\x08\x00", 4));
  for (const char* extent : {"\x28\x00\x10\x00US", "\x28\x00\x11\x00US"})
    huge.replace(huge.find(std::string(extent, 6)) + 8, 2, "\xFF\xFF");
  files.emplace_back("segments.dcm", segments);
  files.emplace_back("huge.dcm", huge);
  for (const auto& [name, bytes] : files)
  {
    SCOPED_TRACE(name);
    WriteFile(directory / name, bytes);
    EXPECT_EQ(RunAsProcess({directory / name, mask, "--models", Models()}, errors), 1);
    EXPECT_THAT(errors, HasSubstr(name));
    EXPECT_EQ(std::ranges::count(errors, '\n'), 1) << errors;
    EXPECT_FALSE(fs::exists(mask));
  }
}

TEST_F(LiverCommand, ATrainingThatRunsOutOfDiskLeavesTheEarlierModelToSegmentAsBefore)
{
  WriteImageFile(*ITKImageImport(phantoms::VaryingTorso(100).ct), ct);
  const fs::path models = directory / "models";
  fs::copy(Models(), models);
  ASSERT_EQ(RunLiverCommand({ct, mask, "--models", models}), 0);
  const std::string segmented = ReadFile(mask);

  TrainedShapeModel other = Trained();
  other.shape.modes[0].variance *= 1.5;
  const auto sizes = [&](const std::vector<fs::path>& files) {
    return std::ranges::minmax(files | std::views::transform([](const fs::path& file) { return fs::file_size(file); }));
  };
  const auto [smallest, largest] = sizes(ModelFiles(kLiverModel, models));
  {
    // Between the sizes of the files, so that some of the set is written and the rest is not.
    const test::FileSizeLimit full((smallest + largest) / 2);
    EXPECT_THAT(
      [&] { other.Write(kLiverModel, models); },
      test::ThrowsError("Cannot write " + (models / kLiverModel.appearanceFile).string() + ": File too large"));
  }
  for (const fs::path& file : ModelFiles(kLiverModel, models))
    EXPECT_EQ(ReadFile(file), ReadFile(Models() / file.filename())) << file;
  EXPECT_EQ(std::distance(fs::directory_iterator(models), {}), std::ssize(ModelFiles(kLiverModel, models)));

  ASSERT_EQ(RunLiverCommand({ct, mask, "--models", models}), 0);
  EXPECT_EQ(ReadFile(mask), segmented);

  // As a copy by hand, or a save that was killed between two files, could leave it.
  WriteShapeFile(models / kLiverModel.shapeFileAlias, other.shape, StampOf(other.shape, other.appearance));
  const test::StreamCapture errors(std::cerr);
  EXPECT_EQ(RunLiverCommand({ct, mask, "--models", models}), 1);
  EXPECT_THAT(errors.Text(), HasSubstr("come from different trainings"));
  EXPECT_EQ(std::ranges::count(errors.Text(), '\n'), 1) << errors.Text();
}

/// All bytes of the files that the folder holds, by name.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    contents[entry.path().filename()] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry).string()
                                        : entry.is_directory() ? "folder"
                                                               : ReadFile(entry);
  return contents;
}

TEST_F(LiverCommand, RefusesBeforeAnyWorkAMaskThatWouldReplaceWhatItReads)
{
  struct Clash
  {
    const char* ct;
    const char* mask;
    const char* refusal;
  };
  const Clash cases[] = {
    {"ct.hdr", "ct.img", "the CT's file"},         {"ct.img", "ct.hdr", "the CT's file"},
    {"ct.hdr.gz", "ct.img.gz", "the CT's file"},   {"ct.mhd", "ct.nhdr", "the CT's file"},
    {"named.mhd", "mask.mhd", "the CT's file"},    {"ct.nii", "link.nii", "the CT's file"},
    {"link.nii", "ct.nii", "the CT's file"},       {"ct.nii", "missing/mask.nii", "No such file or directory"},
    {"ct.nii", "folder.nii", "Not a regular file"}};

  const auto scan = ITKImageImport(phantoms::UniformScan({{6, 5, 4}, MakeVector(0.7, 0.7, 3)}, 40));
  for (const char* name : {"ct.hdr", "ct.hdr.gz", "ct.mhd", "ct.nii"})
    WriteImageFile(*scan, directory / name);
  WriteFile(directory / "named.mhd",
            std::regex_replace(ReadFile(directory / "ct.mhd"), std::regex("ElementDataFile = .*"),
                               "ElementDataFile = mask.raw"));
  fs::copy_file(directory / "ct.raw", directory / "mask.raw");
  fs::create_symlink("ct.nii", directory / "link.nii");
  fs::create_directory(directory / "folder.nii");
  const auto before = Contents(directory.Path());

  for (const auto& [ct, mask, refusal] : cases)
  {
    SCOPED_TRACE(std::string(ct) + " to " + mask);
    const test::StreamCapture errors(std::cerr);
    const std::size_t printed = output.Text().size();
    EXPECT_EQ(RunLiverCommand({directory / ct, directory / mask}), 1);
    EXPECT_THAT(errors.Text(), HasSubstr(refusal));
    EXPECT_EQ(std::ranges::count(errors.Text(), '\n'), 1) << errors.Text();
    EXPECT_EQ(output.Text().size(), printed) << "it went to work";
    EXPECT_EQ(Contents(directory.Path()), before);
  }
}

} // namespace
} // namespace vesk
