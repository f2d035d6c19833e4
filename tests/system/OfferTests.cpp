#include "objectfactory/QXCoreObjectFactory.h"
#include "platform/interaction/ToolManager.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

namespace vesk::test
{
namespace
{

using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// The classes that ITK's object factory offers under the keys that match, with any repeats.
std::vector<std::string> OfferedUnder(const testing::Matcher<std::string>& keys)
{
  std::vector<std::string> offered;
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
  {
    const std::list<std::string> classes = factory->GetClassOverrideWithNames();
    auto name = classes.begin();
    for (const std::string& key : factory->GetClassOverrideNames())
    {
      if (keys.Matches(key))
        offered.push_back(*name);
      ++name;
    }
  }
  return offered;
}

TEST(Libraries, OfferEachToolOnce)
{
  const TemporaryDirectory options;
  const ScopedVariable optionDirectory("VANTOR_OPTION_DIR", options.Path());

  EXPECT_THAT(
    OfferedUnder("veskTool"),
    UnorderedElementsAre("PlaneVOITool", "HomogeneousTumorSegmentationContourTool", "InteractiveSurfaceTool",
                         "SeedPointCorrectionTool", "SegmentationCorrectionTool", "ResectionPlaneTranslationTool",
                         "ResectionPlaneRotationTool", "ResectionPlaneDeformationTool", "VesselSegmentationTool",
                         "ShapeBasedHeartLVSegmentationTool", "ShapeBasedEndocardLVSegmentationTool",
                         "ShapeBasedEpicardLVSegmentationTool", "ShapeBasedPellisTool",
                         "ShapeBasedLeftLungSegmentationTool", "ShapeBasedRightLungSegmentationTool",
                         "ShapeBasedHippocampusRightSegmentationTool", "ShapeBasedHippocampusLeftSegmentationTool"));
  EXPECT_EQ(ToolManager::New(nullptr)->GetTools().size(), 17u);
}

TEST(Libraries, OfferEachPanelAndSerializerOnce)
{
  EXPECT_THAT(OfferedUnder(testing::EndsWith("GUI")),
              UnorderedElementsAre("QveskInteractiveSurfaceToolGUI", "QveskShapeModelToolGUI"));
  EXPECT_THAT(OfferedUnder(testing::EndsWith("erializer")),
              UnorderedElementsAre("VesselTreeDataSerializer", "VesselTreeLookupTablePropertySerializer",
                                   "VesselTreeLookupTablePropertyDeserializer"));
}

TEST(Libraries, OfferEachReaderAndWriterOnceTheyAreRegistered)
{
  const StreamCapture output(std::cout);
  const LogCapture log;
  EXPECT_THAT(OfferedUnder("veskIOAdapter"), IsEmpty());
  EXPECT_THAT(OfferedUnder("IOWriter"), IsEmpty());

  RegisterQXCoreObjectFactory();
  RegisterQXCoreObjectFactory();

  EXPECT_THAT(OfferedUnder("veskIOAdapter"),
              UnorderedElementsAre("veskMorvaneSceneFileReader", "veskVesselTreeFileReader", "veskDFFileReader",
                                   "veskURIFileReader", "veskContourFileReader", "veskCurveModelReader",
                                   "veskSubdivisionCurveReader", "veskRHIFileReader"));
  EXPECT_THAT(OfferedUnder("IOWriter"), UnorderedElementsAre("CurveModelWriter", "SubdivisionCurveWriter"));

  std::vector<std::string> writers;
  for (const auto& writer : CoreObjectFactory::GetInstance()->GetFileWriters())
    writers.push_back(writer->GetNameOfClass());
  EXPECT_THAT(writers, testing::Contains("VesselTreeFileWriter").Times(1));
}

} // namespace
} // namespace vesk::test
