#include "batch/AtrophyAssessor.h"
#include "batch/HistogramMatchingBatch.h"
#include "tests/batch/BatchFixture.h"
#include "tests/support/Environment.h"

namespace itk::test
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct OpenBatch : Batch
{
  using Batch::CheckSlash;
  using Batch::ExtractName;
};

TEST(BatchNames, FoldersEndInASeparatorAndBaseNamesAtTheFirstDot)
{
  for (const auto& [folder, prefix] : {std::pair{"out", "out/"}, {"out/", "out/"}, {"out\\", "out\\"}, {"", ""}})
    EXPECT_EQ(OpenBatch::CheckSlash(folder), prefix);
  for (const auto& [path, name] : {std::pair{"/da.ta/sub01.nii.gz", "sub01"},
                                   {"sub01", "sub01"},
                                   {"/data/.hidden", ""},
                                   {"C:\\data\\sub01.nii", "C:\\data\\sub01"}})
    EXPECT_EQ(OpenBatch::ExtractName(path), name);
}

class Atrophy : public BatchFixture
{
protected:
  AtrophyAssessor::Pointer AssessorOf(const std::vector<std::string>& files) const
  {
    const auto assessor = BatchOf<AtrophyAssessor>(files);
    assessor->SetMeanImage(m_Mean);
    assessor->SetStdImage(MakeRow({10, 10, 10, 0.5, 0}));
    assessor->SetMaskImage(MakeRow({1.7, 1, 0.9, 2, 0}));
    assessor->SetOutputFileName("indices");
    return assessor;
  }

  FloatImage::Pointer m_Mean = MakeImage({5, 1, 1}, 100);
  std::string m_Scan = Input("sub01", MakeRow({85, 120, 40, 99, 98}));
};

TEST_F(Atrophy, MapsAreClampedScoresOnTheAtlasGrid)
{
  m_Mean->SetOrigin(vesk::MakePoint(1, 2, 3));
  const auto assessor = AssessorOf({m_Scan});
  ASSERT_TRUE(assessor->CreateAtrophyMaps());
  EXPECT_THAT(ValuesOf(Result("sub01AtrophyMap.mhd")), ElementsAre(1.5, 0, 3, 1, 2));
  EXPECT_EQ(Result("sub01AtrophyMap.mhd")->GetOrigin(), m_Mean->GetOrigin());
  EXPECT_THAT(
    m_Log.Messages(),
    ElementsAre("Writing brain volume to file: " + (m_Output / "sub01AtrophyMap.mhd").string(), "Brain volume saved"));

  assessor->SetUseMask(true);
  ASSERT_TRUE(assessor->CreateAtrophyMaps());
  EXPECT_THAT(ValuesOf(Result("sub01AtrophyMap.mhd")), ElementsAre(1.5, 0, 0, 2, 0));
}

TEST_F(Atrophy, TheIndexIsAWeightedMeanInAnyLocale)
{
  const auto assessor = AssessorOf({Input("sub01", MakeRow({1, 0, 0.25, 0, 0}))});
  const vesk::test::DecimalCommaLocale german;
  ASSERT_TRUE(assessor->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "sub01, 0.25\n");
  EXPECT_THAT(m_Log.Messages(), ElementsAre("Global atrophy index: 0.25"));

  assessor->SetUseMask(true);
  ASSERT_TRUE(assessor->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "sub01, 0.34375\n"); // (1.7 + 0.9 × 0.25) / 5.6

  assessor->SetMaskImage(MakeImage({5, 1, 1}, 0));
  ASSERT_TRUE(assessor->CalculateGlobalAtrophy());
  EXPECT_THAT(Report("indices.txt"), testing::MatchesRegex("sub01, -?nan\n"));

  assessor->SetFilenames({});
  ASSERT_TRUE(assessor->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "");
}

TEST_F(Atrophy, VoxelsOutsideTheMaskCountForNothingEvenWhereTheScanIsNoNumber)
{
  // Scans brought into an atlas space often hold NaN beyond the brain.
  const auto assessor = AssessorOf({Input("sub01", MakeRow({85, NAN, 40, 99, NAN}))});
  assessor->SetMaskImage(MakeRow({1, 0, 1, 1, 0.5}));
  assessor->SetUseMask(true);
  ASSERT_TRUE(assessor->CreateAtrophyMaps());
  EXPECT_THAT(ValuesOf(Result("sub01AtrophyMap.mhd")), ElementsAre(1.5, 0, 3, 1, 0));

  assessor->SetFilenames({Input("sub01", MakeRow({1, NAN, 0.25, 0, 0.5}))});
  ASSERT_TRUE(assessor->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "sub01, 0.428571\n"); // (1 + 0.25 + 0 + 0.5 × 0.5) / 3.5
}

TEST_F(Atrophy, TheIndexOfAWholeBrainLosesNoDigit)
{
  ASSERT_TRUE(AssessorOf({Input("brain", MakeImage({256, 256, 180}, 0.3))})->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "brain, 0.3\n");
}

TEST_F(Atrophy, AnUnusableFileEndsTheRunAndKeepsEarlierResults)
{
  const std::pair<std::string, const char*> cases[] = {
    {Input("turned", MakeImage({1, 5, 1}, 0)), "itkAtrophyAssessor: Size mismatch between atlas and input image"},
    {m_Input / "missing.mhd", "Could not read file"}};
  for (const auto& [file, message] : cases)
  {
    EXPECT_FALSE(AssessorOf({m_Scan, file, Input("later", m_Mean)})->CreateAtrophyMaps());
    EXPECT_THAT(ResultImages(), ElementsAre("sub01AtrophyMap.mhd"));
    EXPECT_THAT(m_Log.Messages(), Contains(message).Times(1));
  }
}

TEST_F(Atrophy, AFileWithTheBaseNameOfAnEarlierOneIsSkipped)
{
  const std::string again = Input("sub01.second", MakeRow({100, 100, 100, 100, 100}));
  const auto assessor = AssessorOf({m_Scan, again, Input("sub02", MakeRow({70, 100, 100, 100, 100}))});
  EXPECT_FALSE(assessor->CreateAtrophyMaps());
  EXPECT_THAT(ValuesOf(Result("sub01AtrophyMap.mhd")), ElementsAre(1.5, 0, 3, 1, 2));
  EXPECT_THAT(ValuesOf(Result("sub02AtrophyMap.mhd")), ElementsAre(3, 0, 0, 0, 0));
  EXPECT_THAT(m_Log.Messages(), Contains(HasSubstr("Skipped " + again)).Times(1));

  EXPECT_FALSE(assessor->CalculateGlobalAtrophy());
  EXPECT_EQ(Report("indices.txt"), "sub01, 88.4\nsub02, 94\n"); // the inputs themselves, averaged
}

TEST_F(Atrophy, RefusesAMissingAtlasAndAMaskThatIsMissingOrDoesNotFit)
{
  EXPECT_FALSE(BatchOf<AtrophyAssessor>({m_Scan})->CreateAtrophyMaps());
  const auto assessor = AssessorOf({m_Scan});
  assessor->SetUseMask(true);
  for (const FloatImage::Pointer& mask : {FloatImage::Pointer(), MakeImage({1, 5, 1}, 1)})
  {
    assessor->SetMaskImage(mask);
    EXPECT_FALSE(assessor->CreateAtrophyMaps());
    EXPECT_FALSE(assessor->CalculateGlobalAtrophy());
  }
  EXPECT_THAT(ResultImages(), IsEmpty());
  EXPECT_EQ(Report("indices.txt"), "");
  EXPECT_THAT(m_Log.Messages(), testing::SizeIs(5));
}

TEST_F(Atrophy, WithoutAnOutputFolderIndicesAreOnlyLoggedAndMapsThrow)
{
  const auto assessor = AssessorOf({Input("flat", m_Mean)});
  assessor->SetOutputFolder(m_Output / "missing");
  EXPECT_FALSE(assessor->CalculateGlobalAtrophy());
  EXPECT_THAT(m_Log.Messages(), Contains("Global atrophy index: 100"));
  EXPECT_THAT([&] { assessor->CreateAtrophyMaps(); }, vesk::test::ThrowsError("flatAtrophyMap.mhd"));
}

class HistogramMatching : public BatchFixture
{
protected:
  using Histogram = Statistics::Histogram<double>;
  struct OpenMatching : HistogramMatchingBatch
  {
    using HistogramMatchingBatch::PrintHistogram;
  };

  using Peaks = std::vector<std::pair<float, int>>;

  /// Voxels from 1000 to 1510, which the batch rescales to 0 to 255: both ends, then so many of each rescaled value.
  std::string Scan(const std::string& name, const Peaks& peaks) const
  {
    std::vector<float> values{1000, 1510};
    for (const auto& [value, count] : peaks)
      values.insert(values.end(), count, 1000 + 2 * value);
    return Input(name, MakeRow(values));
  }
};

TEST_F(HistogramMatching, MovesThePeakTo100AndListsOutliers)
{
  ASSERT_TRUE(BatchOf<HistogramMatchingBatch>({Scan("a", {{100, 50}}), Scan("b", {{125, 50}}), Scan("c", {{50, 50}})})
                ->StartMatching());

  for (const auto& [name, peak] : {std::pair{"a", 100}, {"b", 125}, {"c", 50}})
  {
    const double factor = 100 / ((peak + 0.5) * 255 / 256);
    const std::vector<float> values = ValuesOf(Result(name + std::string("HistogramMatched.mhd")));
    EXPECT_EQ(values[0], 0);
    EXPECT_NEAR(values[1], 255 * factor, 1e-4);
    EXPECT_NEAR(values[2], peak * factor, 1e-4);
  }
  EXPECT_EQ(Report("outliers.txt"), "c 1.98796\n");
  EXPECT_THAT(m_Printed.Text(), HasSubstr("maximum: 50, in bin 125\nleftmost peak: 125\nScalefactor: 0.79993"));
}

TEST_F(HistogramMatching, TakesTheRightmostPronouncedPeak)
{
  const struct
  {
    const char* what;
    Peaks peaks;
    int bin;
  } cases[] = {{"60% of the highest wins", {{80, 100}, {160, 60}}, 160},
               {"half of it loses", {{80, 100}, {160, 50}}, 80},
               {"the background sets no standard", {{19, 5000}, {90, 100}}, 90},
               {"a higher bin within three", {{100, 100}, {103, 90}}, 100},
               {"a higher bin four away", {{100, 100}, {104, 90}}, 104},
               {"a plateau", {{100, 100}, {101, 100}}, 101},
               {"a background bin may be the peak", {{10, 80}, {252, 100}}, 10},
               {"none but in the margins", {{4, 100}, {251, 100}}, 0}};
  for (const auto& c : cases)
  {
    const vesk::test::StreamCapture printed(std::cout);
    BatchOf<HistogramMatchingBatch>({Scan("scan", c.peaks)})->StartMatching();
    EXPECT_THAT(printed.Text(), HasSubstr("peak: " + std::to_string(c.bin) + "\n")) << c.what;
  }
}

TEST_F(HistogramMatching, ABackgroundOfNaNDoesNotHideThePeak)
{
  std::vector<float> values{0, 255, 100, 100, 100};
  values.resize(100, NAN);
  ASSERT_TRUE(BatchOf<HistogramMatchingBatch>({Input("masked", MakeRow(values))})->StartMatching());
  EXPECT_NEAR(ValuesOf(Result("maskedHistogramMatched.mhd"))[2], 100, 0.5);
}

TEST_F(HistogramMatching, PrintsEachBinWithItsFrequencyAndCentre)
{
  const auto measurement = [](double value) { return Histogram::MeasurementVectorType(1, value); };
  auto histogram = Histogram::New();
  histogram->SetMeasurementVectorSize(1);
  Histogram::MeasurementVectorType lowest = measurement(-1.5), highest = measurement(4.5);
  histogram->Initialize(Histogram::SizeType(1, 3), lowest, highest);
  for (const double value : {-1.0, 0.4, 4.4, 4.0})
    histogram->IncreaseFrequencyOfMeasurement(measurement(value), 1);

  const vesk::test::StreamCapture printed(std::cout);
  OpenMatching::PrintHistogram(histogram);
  EXPECT_EQ(printed.Text(), "0, 2, -0.5\n1, 0, 1.5\n2, 2, 3.5\n");
}

TEST_F(HistogramMatching, AConstantImageIsListedButNotWritten)
{
  EXPECT_FALSE(BatchOf<HistogramMatchingBatch>({Input("flat", MakeImage({4, 4, 4}, 7)), Scan("next", {{100, 50}})})
                 ->StartMatching());
  EXPECT_EQ(Report("outliers.txt"), "flat inf\n");
  EXPECT_THAT(ResultImages(), ElementsAre("nextHistogramMatched.mhd"));
}

} // namespace
} // namespace itk::test
