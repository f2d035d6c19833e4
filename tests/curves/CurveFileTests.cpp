#include "curves/io/CurveFiles.h"
#include "platform/io/DataNodeFactory.h"
#include "tests/curves/CurveFixtures.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <sys/resource.h>
#include <tinyxml.h>

#include <csignal>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

constexpr std::string_view kCurve = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<subdivision_curve_file file_version="0.1">
  <header number_of_time_steps="3" number_of_subdivisions="2" curve_closed="1">
  </header>
  <curve time_step="0">
  </curve>
  <curve time_step="1">
  </curve>
  <curve time_step="2">
    <control_point x="0.150000006" y="0" z="0" scalar="7"/>
    <control_point x="4" y="0" z="0" scalar="0"/>
    <control_point x="4" y="3" z="0" scalar="0"/>
  </curve>
</subdivision_curve_file>)";

std::string Replaced(std::string_view text, std::string_view from, std::string_view to)
{
  return std::string(text).replace(text.find(from), from.size(), to);
}

class CurveFiles : public testing::Test
{
protected:
  /// Null when the reader does not succeed.
  template <class TReader>
  auto Load(std::string_view text)
  {
    WriteFile(m_Path, text);
    const auto reader = TReader::New();
    reader->SetFileName(m_Path.c_str());
    reader->Update();
    return itk::SmartPointer(reader->GetSuccess() ? reader->GetOutput() : nullptr);
  }

  template <class TWriter>
  std::string Saved(BaseData* data)
  {
    const auto writer = TWriter::New();
    writer->SetFileName(m_Path.c_str());
    writer->DoWrite(data);
    return ReadFile(m_Path);
  }

  const TemporaryDirectory m_Directory;
  const std::filesystem::path m_Path = m_Directory / "curve";
};

TEST_F(CurveFiles, LoadThroughTheAdapterAndAreWrittenBackByteForByte)
{
  const DecimalCommaLocale german;
  CurveModelIOFactory::RegisterOneFactory();
  SubdivisionCurveIOFactory::RegisterOneFactory();
  const auto open = [this](const char* name, std::string_view text) {
    WriteFile(m_Directory / name, text);
    const auto factory = DataNodeFactory::New();
    factory->SetFileName(m_Directory / name);
    factory->Update();
    return DataNode::Pointer(factory->GetOutput());
  };

  const auto modelNode = open("a.vcm", kCurveModelFile);
  auto* model = modelNode->GetDataAs<CurveModel>();
  EXPECT_THAT(PointsOf(model->GetSubdivisionCurve(0))[32], IsAt(20, -5, 0));
  EXPECT_EQ(model->GetSubdivisionCurve(0)->GetCurveData(0)->ElementAt(32).scalar, 5);
  EXPECT_THAT(model->GetLocalOrigin(0), IsAt(0.15, 0, 1234.5));
  const std::string saved = Saved<CurveModelWriter>(model);
  EXPECT_EQ(saved, kCurveModelFile);
  TiXmlDocument document;
  document.Parse(saved.c_str());
  EXPECT_FALSE(document.Error()) << document.ErrorDesc();

  const auto curveNode = open("a.VSC", kCurve);
  auto* curve = curveNode->GetDataAs<SubdivisionCurve>();
  ASSERT_EQ(PointsOf(curve, 2).size(), 12u);
  EXPECT_THAT(PointsOf(curve, 2)[8], IsAt(4, 3, 0));
  EXPECT_EQ(Saved<SubdivisionCurveWriter>(curve), kCurve);
}

TEST_F(CurveFiles, ValveModelsReloadWithTheSameCurvesAtEveryStep)
{
  for (const auto& model : {PlacedRing(5), PlacedRing<SaddleRingCurveModel>(5)})
  {
    // Point 3 of the saddle ring comes back as point 5.
    model->GetTemplateCurveSegmentsContainer()->SetAnchor1(3);
    model->GetCurveSegmentsContainer(0)->SetAnchor1(3);
    model->PlaceModel(MakePoint(8, 2, 1), MakePoint(31, 9, 2), 3);
    model->SetLocalCoordinateSystemToAuto(0);

    const auto loaded = Load<CurveModelReader>(Saved<CurveModelWriter>(model));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetAnchor1Point(3), model->GetAnchor1Point(3));
    for (unsigned t = 0; t < 5; ++t)
      EXPECT_EQ(PointsOf(loaded->GetSubdivisionCurve(0), t), PointsOf(model->GetSubdivisionCurve(0), t));
  }
}

TEST_F(CurveFiles, AModelWhoseFrameChangedAfterPlacingReloadsTheSame)
{
  const auto model = PlacedRing(3);
  model->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 10, 0), 2);
  const auto& [x, y, z] = Pose().axes;
  model->SetLocalCoordinateSystem(MakePoint(100, 0, 0), x, y, z, 1);

  const auto loaded = Load<CurveModelReader>(Saved<CurveModelWriter>(model));
  ASSERT_TRUE(loaded);
  for (unsigned t = 0; t < 3; ++t)
    EXPECT_EQ(PointsOf(loaded->GetSubdivisionCurve(0), t), PointsOf(model->GetSubdivisionCurve(0), t)) << t;
}

TEST_F(CurveFiles, ACurveFilledAndEditedStepByStepReloadsTheSame)
{
  const auto curve = FourPointSubdivisionCurve::New();
  curve->ClosedOn();
  for (unsigned t = 0; t < 3; ++t)
    for (unsigned i = 0; i < 4; ++i)
      curve->GetControlPoints()->SetPoint(i, MakePoint(-120.5 + 10 * i, 80 + t, 300 - i * i), t);
  curve->GetControlPoints()->SetPoint(2, MakePoint(-95, 70, 290), 2);

  const auto loaded = Load<SubdivisionCurveReader>(Saved<SubdivisionCurveWriter>(curve));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetTimeSteps(), 3u);
  for (unsigned t = 0; t < 3; ++t)
    EXPECT_EQ(PointsOf(loaded, t), PointsOf(curve, t)) << t;
  EXPECT_THAT(PointsOf(loaded, 2)[64], IsAt(-95, 70, 290));
}

TEST_F(CurveFiles, SourcesGraftTheGeometryButNotTheCurves)
{
  const auto graft = Load<CurveModelReader>(kCurveModelFile);
  ASSERT_TRUE(graft);
  graft->GetGeometry()->SetOrigin(MakePoint(3, -4, 12));
  const auto reader = CurveModelReader::New();

  reader->GraftOutput(graft);
  reader->GraftNthOutput(1, graft);
  reader->GraftOutput(nullptr);

  EXPECT_EQ(reader->GetOutput()->GetGeometry()->GetOrigin(), MakePoint(3, -4, 12));
  EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(0), 0u);
  EXPECT_GT(graft->GetNumberOfPoints(0), 0u);
}

TEST_F(CurveFiles, OfTwoModelsForOneStepTheLaterHoldsAlone)
{
  const auto ring = PlacedRing();
  const std::string first = Saved<CurveModelWriter>(ring);
  ring->PlaceModel(MakePoint(0, 5, 0), MakePoint(30, 9, 0), 0);
  const std::string second = Saved<CurveModelWriter>(ring);

  const auto loaded =
    Load<CurveModelReader>(Replaced(first, "</curve_model_file>", second.substr(second.find("<curve_model "))));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(PointsOf(loaded->GetSubdivisionCurve(0)) == PointsOf(ring->GetSubdivisionCurve(0)));
}

TEST_F(CurveFiles, UnsoundDocumentsAreRefusedWithoutAThrow)
{
  using Edits = std::initializer_list<std::pair<const char*, const char*>>;
  for (const auto& [from, to] : Edits{{R"(time_steps="2")", R"(time_steps="-1")"},
                                      {R"(time_steps="2")", R"(time_steps="10001")"},
                                      {R"(system time_step="1")", R"(system time_step="2")"},
                                      {R"(model time_step="0")", R"(model time_step="-1")"},
                                      {R"(curve_anchor1="1")", R"(curve_anchor1="3")"},
                                      {R"(curve_closed="0")", R"(curve_closed="2")"},
                                      {R"(x="10")", R"(x="nan")"},
                                      {R"(<support_point x="20" y="-5" z="0"/>)", ""},
                                      {R"(delimiters="0.25")", R"(delimiters="")"},
                                      {"</template>", "<curve/></template>"},
                                      {"</curve_model>", "</curve_model><template/>"},
                                      {R"(index="-1")", ""}})
    EXPECT_FALSE(Load<CurveModelReader>(Replaced(kCurveModelFile, from, to))) << from << " -> " << to;

  std::string crowded = Replaced(kCurve, R"(subdivisions="2")", R"(subdivisions="20")");
  for (int i = 0; i < 7; ++i)
    crowded = Replaced(crowded, "<control_point", R"(<control_point x="0" y="0" z="0"/><control_point)");
  EXPECT_FALSE(Load<SubdivisionCurveReader>(crowded));
  for (const auto& [from, to] : Edits{{R"(subdivisions="2")", R"(subdivisions="40")"},
                                      {R"(time_step="2")", R"(time_step="3")"},
                                      {R"( curve_closed="1")", ""},
                                      {R"(scalar="7")", R"(scalar="-2")"},
                                      {R"(scalar="7")", R"(scalar="4294967296")"},
                                      {"<control_point", "<point"}})
    EXPECT_FALSE(Load<SubdivisionCurveReader>(Replaced(kCurve, from, to))) << from << " -> " << to;
}

TEST_F(CurveFiles, AModelWithoutLabelsLoads)
{
  const std::size_t from = kCurveModelFile.find("        <curve_property scalar=\"0\"");
  const std::size_t to = kCurveModelFile.find("        <support_point", from);
  const auto model = Load<CurveModelReader>(std::string(kCurveModelFile).erase(from, to - from));
  ASSERT_TRUE(model);
  EXPECT_THAT(PointsOf(model->GetSubdivisionCurve(0))[32], IsAt(20, -5, 0));
  EXPECT_EQ(PointsOf(model->GetSubdivisionCurve(0)).size(), 2 * 32 + 1u) << "two stretches of an open curve";
}

TEST_F(CurveFiles, AModelWithOneAnchorLoadsButIsNotCarriedOverTime)
{
  // A ring of one point.
  const auto ring = [](std::string_view x) {
    return R"(<curve curve_closed="1"><sub_point x=")" + std::string(x) + R"(" y="0" z="0"/><curve_segment/></curve>)";
  };
  const auto model = Load<CurveModelReader>(R"(<curve_model_file file_version="0.1"><header number_of_time_steps="3"/>)"
                                            "<template>" +
                                            ring("1") +
                                            "</template>"
                                            R"(<curve_model time_step="0">)" +
                                            ring("10") +
                                            "</curve_model>"
                                            R"(<curve_model time_step="2">)" +
                                            ring("30") + "</curve_model></curve_model_file>");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->GetTemplateCurveSegmentsContainer()->GetAnchor1(), -1);
  EXPECT_TRUE(model->HasModel(0) && model->HasModel(2));
  EXPECT_FALSE(model->HasModel(1));
  EXPECT_THAT(model->GetPoint(0, 2), IsAt(30, 0, 0));

  // Nothing to turn about: the anchor alone moves.
  model->SetInteractionMode(CurveModel::kHierarchicalInteraction);
  model->MovePoint(0, MakeVector(1, 2, 0), 2);
  EXPECT_THAT(model->GetPoint(0, 2), IsAt(31, 2, 0));
}

TEST_F(CurveFiles, AMissingOrBrokenFileGivesAWarning)
{
  const StreamCapture warnings(std::cerr);
  const auto reader = CurveModelReader::New();
  reader->SetFileName(m_Path.c_str());
  reader->Update();
  EXPECT_FALSE(reader->GetSuccess());
  EXPECT_THAT(warnings.Text(), HasSubstr("Sorry, can't read file " + m_Path.string() + "!"));

  EXPECT_FALSE(Load<CurveModelReader>(kCurveModelFile.substr(0, kCurveModelFile.find("<parameter"))));
  EXPECT_THAT(warnings.Text(), HasSubstr("Sorry, an error occurred during parsing!"));
  EXPECT_FALSE(CurveModelReader::CanReadFile("a.Vcm", "", ""));
}

TEST_F(CurveFiles, ASaveThatLosesItsLastByteKeepsTheEarlierFile)
{
  const auto model = Load<CurveModelReader>(kCurveModelFile);
  WriteFile(m_Path, "earlier");

  rlimit unlimited;
  getrlimit(RLIMIT_FSIZE, &unlimited);
  const rlimit limited{kCurveModelFile.size() - 1, unlimited.rlim_max};
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  const bool threw =
    testing::Value([&] { Saved<CurveModelWriter>(model); }, ThrowsError("Some error during point set writing."));
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, handler);

  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadFile(m_Path), "earlier");
}

TEST_F(CurveFiles, WhatCouldNotBeReadAgainIsNotSaved)
{
  const auto ring = PlacedRing();
  ring->MovePoint(4, MakeVector(NAN, 0, 0), 0);
  const auto unreadable = FourPointSubdivisionCurve::New();
  unreadable->GetControlPoints()->GetPoints()[0] = MakePoint(0, INFINITY, 0);

  WriteFile(m_Path, "earlier");
  EXPECT_THAT([&] { Saved<CurveModelWriter>(ring); }, ThrowsError("could not be read again"));
  EXPECT_THAT([&] { Saved<SubdivisionCurveWriter>(unreadable); }, ThrowsError("could not be read again"));
  EXPECT_EQ(ReadFile(m_Path), "earlier");
}

TEST_F(CurveFiles, AWriterNeedsAnInputAndAPlace)
{
  const auto writer = SubdivisionCurveWriter::New();
  EXPECT_THAT([&] { writer->Write(); }, ThrowsError("Write:Please specify an input!"));
  {
    const StreamCapture warnings(std::cerr);
    writer->DoWrite(FourPointSubdivisionCurve::New());
    EXPECT_THAT(warnings.Text(), HasSubstr("Sorry, filename has not been set!"));
    EXPECT_TRUE(std::filesystem::is_empty(m_Directory.Path()));
  }
  writer->SetFileName((m_Directory / "missing/a.vsc").c_str());
  EXPECT_THAT([&] { writer->DoWrite(FourPointSubdivisionCurve::New()); }, ThrowsError("could not be opened!"));
  EXPECT_EQ(writer->GetWritenMIMEType(), "");
}

} // namespace
} // namespace vesk::test
