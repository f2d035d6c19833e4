#include "formats/images/DFFileReader.h"
#include "formats/images/GEFileReader.h"
#include "formats/images/RHIFileReader.h"
#include "platform/common/Files.h"
#include "platform/data/Properties.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"

#include <itkImageFileReaderException.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

template <class TReader>
class ImageFile : public testing::Test
{
protected:
  Image* Read(const std::string& bytes)
  {
    WriteFile(m_Path, bytes);
    return ReadAgain();
  }

  Image* ReadAgain()
  {
    m_Reader->SetFileName(m_Path);
    m_Reader->Modified();
    m_Reader->Update();
    return m_Reader->GetOutput();
  }

  void ExpectRefusal(const std::string& reason)
  {
    EXPECT_THAT([&] { m_Reader->Update(); }, testing::ThrowsMessage<itk::ImageFileReaderException>(HasSubstr(reason)));
    EXPECT_EQ(m_Reader->GetNumberOfIndexedOutputs(), 1u);
    EXPECT_FALSE(m_Reader->GetOutput()->IsInitialized());
  }

  void ExpectRefusal(const std::string& bytes, const std::string& reason)
  {
    WriteFile(m_Path, bytes);
    m_Reader->SetFileName(m_Path);
    m_Reader->Modified();
    ExpectRefusal(reason);
  }

  void ExpectRefusalAtEveryLength(const std::string& bytes)
  {
    Read(bytes);
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
      SCOPED_TRACE(length);
      ExpectRefusal(bytes.substr(0, length), "");
    }
  }

  const TemporaryDirectory m_Directory;
  const std::string m_Path = m_Directory / "scan.left.bin";
  const typename TReader::Pointer m_Reader = TReader::New();
  const StreamCapture m_Output{std::cout};
  const StreamCapture m_Errors{std::cerr};
  const LogCapture m_Log;
};

using DFImage = ImageFile<DFFileReader>;
using RHIImage = ImageFile<RHIFileReader>;
using Ultrasound = ImageFile<GEFileReader>;

TEST(ImageFileNames, MatchInOneCaseAndNotAsASeries)
{
  const struct
  {
    const char *name, *prefix, *pattern;
    bool df, rhi;
  } cases[] = {
    {"a.df", "", "", true, false},    {"a.DF", "p", "", true, false},     {"a.Df", "", "", false, false},
    {"a.df", "", "%d", false, false}, {"a.rhi", "p", "", false, true},    {"a.RHI", "", "%d", false, true},
    {"a.Rhi", "", "", false, false},  {"a.rhi", "p", "%d", false, false}, {"", "", "", false, false},
  };
  for (const auto& [name, prefix, pattern, df, rhi] : cases)
  {
    EXPECT_EQ(DFFileReader::CanReadFile(name, prefix, pattern), df) << name;
    EXPECT_EQ(RHIFileReader::CanReadFile(name, prefix, pattern), rhi) << name;
  }
}

TEST_F(DFImage, HoldsCappedAmplitudesInEitherByteOrder)
{
  for (const std::endian order : {std::endian::little, std::endian::big})
  {
    const Image* image = Read(SmallDFFile(order));
    EXPECT_THAT(image->GetDimensions(), ElementsAre(3, 2, 2));
    EXPECT_THAT(image->GetVoxels<float>(), ElementsAre(0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 4096));
    EXPECT_EQ(image->GetGeometry()->VoxelToWorld({2, 1, 0}), MakePoint(8, 0, 4));
    EXPECT_EQ(image->GetGeometry()->VoxelToWorld({0, 0, 1}), MakePoint(0, 4, 0));
  }
}

TEST_F(DFImage, RefusesDamagedFiles)
{
  ExpectRefusal("One of FileName must be non-empty");
  m_Reader->SetFileName(m_Path);
  ExpectRefusal("No such file");
  EXPECT_EQ(m_Output.Text(), "file '" + m_Path + "':\n");
  EXPECT_EQ(m_Errors.Text(), "<read3DComplex> reading data file: No such file or directory\n");

  const std::string data(96, '\0');
  ExpectRefusal("DEADFACE" + data, "illegal file type");
  ExpectRefusal(DFHeader({3, 0, 2}) + data, "size of 0");
  // The pixels of a slice overflow 32 bits, and the bytes of the volume 64.
  ExpectRefusal(DFHeader({1u << 16, 1u << 16, 1}) + data, "shorter");
  ExpectRefusal(DFHeader({1u << 31, 1u << 30, 1}) + data, "shorter");
  ExpectRefusalAtEveryLength(SmallDFFile());
}

TEST_F(DFImage, GivesOneComplexSliceOrAll)
{
  WriteFile(m_Path, SmallDFFile(std::endian::big));
  std::array<unsigned, 3> sizes{};
  const auto read = [&](int slice) {
    return std::shared_ptr<float[]>(DFFileReader::read3DComplex(sizes[0], sizes[1], sizes[2], m_Path, slice),
                                    std::free);
  };

  const auto second = read(1);
  EXPECT_THAT(sizes, ElementsAre(3, 2, 2));
  EXPECT_THAT(std::span(second.get(), 12), ElementsAre(18, 21, 24, 27, 30, 4000, -24, -28, -32, -36, -40, 4000));
  EXPECT_EQ(read(2), nullptr);

  const auto all = read(-1);
  DFFileReader::CalculateAmplitudeImage(all.get(), 6, 2);
  EXPECT_THAT(std::span(all.get(), 12), ElementsAre(0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 4096));
}

TEST(ComplexBlocks, SortsTheFirstBlocksBeforeTheSecond)
{
  std::string blocks = "aaAAbbBBccCC";
  ComplexBlocks::SortRealAndImaginary(blocks.data(), 2, 3);
  EXPECT_EQ(blocks, "aabbccAABBCC");
}

TEST_F(RHIImage, HoldsEverySecondFrame)
{
  const Image* image = Read(RHIFile(5) + "rest");
  ASSERT_THAT(image->GetDimensions(), ElementsAre(658, 496, 2));
  std::vector<float> expected;
  for (const int frame : {0, 2})
    for (int pixel = 0; pixel < 658 * 496; ++pixel)
      expected.push_back(1000 * frame + pixel % 658);
  EXPECT_TRUE(std::ranges::equal(image->GetVoxels<float>(), expected));
  EXPECT_EQ(image->GetGeometry()->VoxelToWorld({3, 2, 1}), MakePoint(3, 2, 1));
}

TEST_F(RHIImage, NeedsAFileOfTwoFrames)
{
  ExpectRefusal("One of FileName or FilePrefix must be non-empty");
  m_Reader->SetFilePrefix("series");
  ExpectRefusal("No such file");

  const std::string two = RHIFile(2);
  EXPECT_EQ(Read(two)->GetDimension(2), 1u);
  ExpectRefusal(two.substr(0, two.size() - 1), "fewer than two frames");
}

// The sanitizers end the process when an allocation fails.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(RHIImage, TakesFewerFramesWhenMemoryIsShort)
{
  // Half of the frames take 104 MB, and a third of those 34 MB.
  WriteFile(m_Path, RHIFile(4));
  std::filesystem::resize_file(m_Path, 160 * 1'305'500);
  rlim_t pagesInUse = 0;
  std::ifstream("/proc/self/statm") >> pagesInUse;
  rlimit usual{};
  getrlimit(RLIMIT_AS, &usual);
  const rlimit tight{pagesInUse * getpagesize() + 50'000'000, usual.rlim_max};

  setrlimit(RLIMIT_AS, &tight);
  EXPECT_NO_THROW(ReadAgain());
  setrlimit(RLIMIT_AS, &usual);

  EXPECT_THAT(m_Log.Messages(LogLevel::Warning), ElementsAre("cant allocate memory buffer, taking higher ratio"));
  EXPECT_EQ(m_Reader->GetOutput()->GetDimension(2), 26u);
  EXPECT_EQ(m_Reader->GetOutput()->GetPixelValue({7, 0, 1}), 3007);
}
#endif

TEST_F(Ultrasound, HasAnOutputForEachVolumeOfTheLatestMask)
{
  const std::pair<unsigned, std::vector<int>> cases[] = {{3, {0, 1}}, {5, {0, 2}}, {7, {0, 1, 2}}, {1, {0}}};
  const std::string modalities[] = {"", "Color Doppler", "Power Doppler"};
  for (const auto& [mask, volumes] : cases)
  {
    SCOPED_TRACE(mask);
    Read(SmallKretzFile(mask));
    EXPECT_TRUE(GEFileReader::CanReadFile(m_Path, "", ""));
    ASSERT_EQ(m_Reader->GetNumberOfIndexedOutputs(), volumes.size());
    for (unsigned output = 0; output < volumes.size(); ++output)
    {
      const Image* image = m_Reader->GetOutput(output);
      EXPECT_THAT(image->GetDimensions(), ElementsAre(2, 3, 4));
      EXPECT_EQ(image->GetPixelValue({1, 0, 2}), 100 * volumes[output] + 13);
      EXPECT_EQ(image->GetGeometry()->VoxelToWorld({1, 2, 3}), MakePoint(1.5, 1, -0.5));
      if (output == 0)
        continue;
      EXPECT_EQ(image->GetProperty("modality")->GetValueAsString(), modalities[volumes[output]]);
      EXPECT_EQ(image->GetProperty("name")->GetValueAsString(), "scan " + modalities[volumes[output]]);
    }
  }
  EXPECT_FALSE(GEFileReader::CanReadFile(m_Path, "", "%d"));
}

TEST_F(Ultrasound, LeavesOutADopplerVolumeThatIsNotWhole)
{
  const auto extent = [](int axis, std::uint16_t value) { return KretzTag(0xC000, 0x0100 + axis, BytesOf(value)); };
  const std::string noVoxels = KretzTag(0xD000, 0x0101, "");
  // These extents make 2^32 + 2^17 voxels, which 32 bits would take for 2^17.
  const std::string overflow =
    extent(1, 32769) + extent(2, 512) + extent(3, 256) + KretzTag(0xD000, 0x0101, std::string(1 << 17, 'v'));
  for (const std::string& damage : {extent(3, 5), noVoxels, extent(2, 0) + noVoxels, overflow})
  {
    Read(SmallKretzFile(7, damage));
    ASSERT_EQ(m_Reader->GetNumberOfIndexedOutputs(), 2u);
    EXPECT_EQ(m_Reader->GetOutput(1)->GetProperty("modality")->GetValueAsString(), "Power Doppler");
  }
}

TEST_F(Ultrasound, SkipsTagsThatOnlyResembleItsOwn)
{
  const std::string tags = KretzTag(0xC000, 0x0301, "") + KretzTag(0xC000, 0x0004, "") + KretzTag(0xC000, 0, "") +
                           KretzTag(0xD000, 0x0002, "") + KretzTag(0x0002, 0x1300, "") + KretzTag(0xFFFF, 1, "");
  EXPECT_THAT(Read(SmallKretzFile(1, tags) + "after the end")->GetDimensions(), ElementsAre(2, 3, 4));
}

TEST_F(Ultrasound, DoesNotClaimForeignOrUnsupportedFiles)
{
  const std::pair<std::string, std::string> cases[] = {
    {"KRETZ", "read error"},
    {SmallKretzFile(1).replace(15, 1, "x"), "incorrect file ID"},
    {SmallKretzFile(0x10), "unsupported filetype"},
    {"KRETZFILE 1.0   " + KretzTag(0xFFFF, 0xFFFF, ""), "unsupported filetype"},
    {SmallKretzFile(1, KretzTag(0x0002, 0x1100, "")), "reading of compressed files not supported"},
    {SmallKretzFile(1, KretzTag(0x0001, 0x0100, "\1")), "unexpected EOF"},
  };
  for (const auto& [bytes, reason] : cases)
  {
    SCOPED_TRACE(reason);
    ExpectRefusal(bytes, "GE Voluson File read open file error");
    EXPECT_THAT(m_Log.Messages().back(), HasSubstr(reason));
    EXPECT_FALSE(GEFileReader::CanReadFile(m_Path, "", ""));
  }
  EXPECT_FALSE(GEFileReader::CanReadFile(m_Directory.Path(), "", ""));
}

TEST_F(Ultrasound, RefusesAFileWithoutAUsableGreyVolume)
{
  ExpectRefusal("One of FileName must be non-empty");
  ExpectRefusal(SmallKretzFile(6), "no whole grey volume");
  ExpectRefusal(SmallKretzFile(7, KretzTag(0xD000, 1, "short")), "no whole grey volume");
  ExpectRefusal(SmallKretzFile(7, KretzTag(0xC000, 1, "\2")), "unexpected EOF");
  ExpectRefusal(SmallKretzFile(7, KretzTag(0xC100, 1, BytesOf(0.0005f))), "unexpected EOF");
  for (const double metres : {0.0, -0.0005, 1e-60, 1e60, std::nan("")})
    ExpectRefusal(SmallKretzFile(7, KretzTag(0xC100, 1, BytesOf(metres))), "voxel size");
  ExpectRefusalAtEveryLength(SmallKretzFile(7));
}

TEST_F(Ultrasound, RemembersOneVolumeOfEachKnownKind)
{
  static const stVOLUME volume;
  GEFileReader::ReadVolume(&volume, kPowerDopplerVolume);
  EXPECT_EQ(GEFileReader::GetVolume(kPowerDopplerVolume), &volume);
  EXPECT_EQ(GEFileReader::GetVolume(kGreyVolume), nullptr);
  EXPECT_THAT([] { GEFileReader::ReadVolume(&volume, enumCapsulation{3}); }, ThrowsError("not a grey US image"));
}

} // namespace
} // namespace vesk::test
