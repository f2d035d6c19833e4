#include "curves/data/FourPointSubdivisionCurve.h"
#include "curves/data/ParametricSpline.h"
#include "curves/model/ValveCurveModels.h"
#include "formats/images/GEFileReader.h"
#include "objectfactory/QXCoreObjectFactory.h"
#include "objectfactory/ZQCoreObjectFactory.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/SaveNode.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "vessels/data/VesselTreeData.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"

#include <vtkLookupTable.h>
#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kOneVessel[] = "QUOR-VUB 2000 Tree\n{ { t f 5 2 3  7 -1 2 [ 0 0 0 4 ] [ 9 0 0 3 ] } - }\n";

/// Registration cannot be undone, so this watches the only one of the process.
struct Registration
{
  Registration()
  {
    const StreamCapture output(std::cout);
    const ScopedLogSink log([](const LogRecord& record) { std::cout << "log: " << record.message << '\n'; });
    RegisterQXCoreObjectFactory();
    RegisterQXCoreObjectFactory();
    messages = output.Text();

    for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
      if (std::ranges::count(factory->GetClassOverrideNames(), "veskIOAdapter") > 0)
        readers.push_back(factory->GetClassOverrideWithNames().front());
  }

  std::string messages;
  std::vector<std::string> readers;
  CoreObjectFactory::MultimapType toolkitOpen = CoreObjectFactory::GetInstance()->GetFileExtensionsMap();
  CoreObjectFactory::MultimapType toolkitSave = CoreObjectFactory::GetInstance()->GetSaveFileExtensionsMap();
};

class ObjectFactories : public testing::Test
{
protected:
  ObjectFactories() { Registered(); }

  static const Registration& Registered()
  {
    static const Registration registration;
    return registration;
  }

  static DataNode::Pointer NodeOf(BaseData* data)
  {
    const auto node = DataNode::New();
    node->SetData(data);
    return node;
  }

  DataStorage::Nodes Open(const std::string& name)
  {
    const auto factory = DataNodeFactory::New();
    factory->SetFileName(m_Directory / name);
    factory->SetDataStorage(m_Storage);
    factory->Update();
    return factory->GetOutputs();
  }

  DataStorage::Nodes Open(const std::string& name, const std::string& bytes)
  {
    WriteFile(m_Directory / name, bytes);
    return Open(name);
  }

  CoreObjectFactory& m_Core = *CoreObjectFactory::GetInstance();
  const TemporaryDirectory m_Directory;
  const DataStorage::Pointer m_Storage = DataStorage::New();
  const StreamCapture m_Output{std::cout};
  const StreamCapture m_Errors{std::cerr};
};

TEST_F(ObjectFactories, RegisterOnceAndInOrder)
{
  EXPECT_EQ(Registered().messages, "log: Registering ZQCoreObjectFactory...\n"
                                   "log: ZQCoreObjectFactory c'tor\n"
                                   "log: Registering QXCoreObjectFactory...\n"
                                   "log: QXCoreObjectFactory c'tor\n");
  EXPECT_THAT(Registered().readers,
              ElementsAre("veskMorvaneSceneFileReader", "veskVesselTreeFileReader", "veskDFFileReader",
                          "veskURIFileReader", "veskContourFileReader", "veskCurveModelReader",
                          "veskSubdivisionCurveReader", "veskRHIFileReader"));
}

TEST_F(ObjectFactories, ListTheirPatternsInTheFirstInstanceOnly)
{
  const auto open = m_Core.GetFileExtensionsMap();
  EXPECT_EQ(open.size() - Registered().toolkitOpen.size(), 34u + 33u);
  EXPECT_EQ(open.count("*.stl") - Registered().toolkitOpen.count("*.stl"), 2u + 2u);
  EXPECT_EQ(m_Core.GetSaveFileExtensionsMap().size() - Registered().toolkitSave.size(), 17u);
  EXPECT_THAT(m_Core.GetFileExtensions(), HasSubstr("GE US files (*.V00 *.VOL)"));

  const auto qx = QXCoreObjectFactory::New();
  const auto zq = ZQCoreObjectFactory::New();
  EXPECT_TRUE(qx->GetFileExtensionsMap().empty() && qx->GetFileWriters().empty());
  EXPECT_TRUE(zq->GetFileExtensionsMap().empty() && zq->GetSaveFileExtensionsMap().empty());
  EXPECT_EQ(zq->GetFileWriters().size(), 1u);
}

TEST_F(ObjectFactories, ChooseTheMapperByDataAndSlot)
{
  const std::pair<BaseData::Pointer, std::array<std::string, 4>> cases[] = {
    {ParametricSpline::New(), {"", "", "ParametricCurveVtkMapper3D", ""}},
    {FourPointSubdivisionCurve::New(), {"", "SubdivisionCurveMapper2D", "SubdivisionCurveVtkMapper3D", ""}},
    {SaddleRingCurveModel::New(), {"", "CurveModelMapper2D", "CurveModelVtkMapper3D", ""}},
    {VesselTreeData::New(), {"", "", "YetAnotherVesselTreeMapper3D", ""}},
    {nullptr, {}},
  };
  for (const auto& [data, mappers] : cases)
  {
    const auto node = NodeOf(data);
    for (MapperSlotId slot = 0; slot < mappers.size(); ++slot)
    {
      const Mapper::Pointer mapper = m_Core.CreateMapper(node, slot);
      EXPECT_EQ(mapper ? mapper->GetNameOfClass() : "", mappers[slot]);
      EXPECT_TRUE(!mapper || mapper->GetDataNode() == node);
    }
  }
}

TEST_F(ObjectFactories, GiveDefaultsToParametricCurvesAndVesselTrees)
{
  const auto spline = NodeOf(ParametricSpline::New());
  EXPECT_EQ(spline->GetIntProperty("line width"), 2);
  EXPECT_EQ(spline->GetIntProperty("layer"), 0);
  EXPECT_EQ(spline->GetBoolProperty("scalar visibility"), false);
  EXPECT_EQ(spline->GetBoolProperty("visible"), true);
  EXPECT_TRUE(NodeOf(FourPointSubdivisionCurve::New())->GetPropertyList()->GetMap().empty());

  const auto tree = Open("portal.ves", kOneVessel).at(0);
  EXPECT_EQ(tree->GetBoolProperty("visible"), true);
  EXPECT_EQ(tree->GetBoolProperty("Render skeleton"), false);
  const auto* colors = tree->GetProperty<VesselTreeLookupTableProperty>("VesselTreeLookupTable")->GetLookupTable();
  EXPECT_EQ(colors->GetVtkLookupTable()->GetNumberOfTableValues(), 7 + 1);
}

TEST_F(ObjectFactories, OpenAFileOfEachFormat)
{
  const ScopedVariable key("VANTOR_SURFACE_KEY", "7");
  const std::array<std::string, 3> cases[] = {
    {"a.df", SmallDFFile(), "Image"},
    {"a.RHI", RHIFile(2), "Image"},
    {"a.URI", Scrambled(VtpFile(Sphere(), VtpEncoding::Ascii), 7), "Surface"},
    {"a.vtc", "<Version FileVersion='1'/><Contour width='1'/>", "Contour"},
    {"a.ves", kOneVessel, "VesselTreeData"},
  };
  for (const auto& [name, bytes, type] : cases)
  {
    SCOPED_TRACE(name);
    const auto nodes = Open(name, bytes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->GetData()->GetNameOfClass(), type);
    EXPECT_THAT([&] { Open(name, bytes.substr(0, bytes.size() / 2)); }, ThrowsError(name));
  }

  EXPECT_TRUE(Open("a.MVS", "<SceneObject file='b.ves'/>").empty());
  EXPECT_EQ(m_Storage->GetAll().size(), 1u);
  EXPECT_THAT([&] { Open("a.mvs", "<SceneObject"); }, ThrowsError("a.mvs"));
}

TEST_F(ObjectFactories, SaveAndReopenCurvesAndVesselTrees)
{
  const std::pair<std::string, BaseData::Pointer> cases[] = {
    {"b.vcm", MitralAnnulusCurveModel::New()},
    {"b.vsc", FourPointSubdivisionCurve::New()},
    {"b.ves", Open("a.ves", kOneVessel).at(0)->GetData()},
  };
  for (const auto& [name, data] : cases)
  {
    SaveNode(NodeOf(data), m_Directory / name);
    EXPECT_NE(Open(name).at(0)->GetMapper(2), nullptr) << name;
  }
}

TEST_F(ObjectFactories, OpenUltrasoundOnceItsOwnFactoryIsRegistered)
{
  GEFileIOFactory::RegisterOneFactory();
  std::vector<std::string> names;
  for (const DataNode::Pointer& node : Open("scan.VOL", SmallKretzFile(7)))
    names.push_back(node->GetName());
  EXPECT_THAT(names, ElementsAre("scan", "scan Color Doppler", "scan Power Doppler"));
}

} // namespace
} // namespace vesk::test
