#include "formats/scene/MorvaneSceneFileReader.h"
#include "formats/scene/MorvaneSceneIO.h"
#include "platform/common/Numbers.h"
#include "platform/data/Surface.h"
#include "platform/rendering/Renderer2D.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "vessels/data/ResectionProposalDescriptorProperty.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"

#include <vtkLookupTable.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <set>
#include <span>

namespace vesk::test
{
namespace
{

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::Pointwise;

std::string Object(const std::string& name, const std::vector<std::string>& sources = {}, const std::string& file = "")
{
  std::string text = "<SceneObject DependenyUID='" + name.substr(0, name.find(' ')) + "' " + file + ">";
  for (const std::string& source : sources)
    text += "<Source UID='" + source + "'/><Source/>";
  return text + "<PropertyList><StringProperty name='name' value='" + name + "'/></PropertyList></SceneObject>";
}

std::vector<std::string> NamesOf(const DataStorage::Nodes& nodes)
{
  std::vector<std::string> names;
  for (const DataNode::Pointer& node : nodes)
    names.push_back(node->GetName());
  return names;
}

class SceneFile : public testing::Test
{
protected:
  SceneFile()
  {
    m_Reader->SetFileName(m_Path);
    m_Reader->SetDataStorage(m_Storage);
  }

  bool Load(const std::string& text)
  {
    WriteFile(m_Path, text);
    m_Reader->Update();
    return m_Reader->GetSuccess();
  }

  DataNode* NodeWith(const std::string& properties)
  {
    Load("<SceneObject><PropertyList>" + properties + "</PropertyList></SceneObject>");
    return m_Storage->GetAll().back();
  }

  const DecimalCommaLocale m_Locale;
  const TemporaryDirectory m_Directory;
  const std::string m_Path = m_Directory / "case.mvs";
  const DataStorage::Pointer m_Storage = DataStorage::New();
  const MorvaneSceneFileReader::Pointer m_Reader = MorvaneSceneFileReader::New();
  const StreamCapture m_Output{std::cout};
  const StreamCapture m_Errors{std::cerr};
};

TEST_F(SceneFile, AddsParentsBeforeChildrenAndReportsWhatIsLeftOut)
{
  WriteFile(m_Directory / "liver.vtp", VtpFile(Sphere(), VtpEncoding::RawAppended));
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  const LogCapture log;

  EXPECT_TRUE(Load(Object("plan", {"lesion", "liver"}) + Object("lesion", {"liver"}, "file='untyped.vtp'") +
                   Object("liver", {}, "file='liver.vtp' type='Surface'") + Object("liver again") +
                   Object("egg", {"hen"}) + Object("hen", {"egg"}) + Object("stray", {"liver", "nobody"}) +
                   Object("lost", {}, "file='lost.vtp' type='Surface'") + Object("orphan", {"lost"})));

  EXPECT_THAT(NamesOf(m_Storage->GetAll()), ElementsAre("liver", "liver again", "lesion", "plan"));
  EXPECT_THAT(NamesOf(m_Storage->GetSources(m_Storage->GetNamedNode("plan"))), ElementsAre("lesion", "liver"));
  EXPECT_EQ(m_Storage->GetNamedNode("liver")->GetDataAs<Surface>()->GetVtkPolyData()->GetNumberOfPoints(), 50);
  EXPECT_EQ(m_Storage->GetNamedNode("lesion")->GetData(), nullptr);
  EXPECT_THAT(m_Output.Text(), HasSubstr("still waiting for their parents after loading. Unable to load 4 objects.\n"));
  EXPECT_THAT(m_Errors.Text(), HasSubstr("Error during attempt to read '" + (m_Directory / "lost.vtp").string() +
                                         "'. Exception says:\n"));
  EXPECT_THAT(log.Messages(LogLevel::Error),
              ElementsAre(HasSubstr("\"lost.vtp\" is left out. Cannot read"), HasSubstr("\"egg\" is left out"),
                          HasSubstr("\"hen\""), HasSubstr("\"stray\""), HasSubstr("\"orphan\"")));
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
}

/// What a storage holds after the scene is added as by walking its waiting objects again and again, in file order,
/// until a walk adds none: names in the order of adding, each with the names of its parents.
std::vector<std::pair<std::string, std::vector<std::string>>>
AddedByWalks(const std::vector<std::pair<std::string, std::vector<std::string>>>& scene)
{
  std::vector<std::pair<std::string, std::vector<std::string>>> storage, waiting;
  std::set<std::string> added;
  for (const auto& object : scene)
    if (object.second.empty())
    {
      storage.push_back(object);
      added.insert(object.first);
    }
    else
      waiting.push_back(object);

  for (bool advanced = true; advanced;)
  {
    advanced = false;
    for (auto object = waiting.begin(); object != waiting.end();)
      if (std::ranges::all_of(object->second, [&](const std::string& source) { return added.contains(source); }))
      {
        storage.push_back(*object);
        added.insert(object->first);
        object = waiting.erase(object);
        advanced = true;
      }
      else
        ++object;
  }
  return storage;
}

TEST_F(SceneFile, AddsObjectsInTheOrderOfRepeatedWalksOverThoseThatWait)
{
  std::mt19937 random(7);
  for (int scene = 0; scene < 20; ++scene)
  {
    // Sources anywhere in the list, some unknown, with cycles among them.
    constexpr int kObjects = 60;
    std::vector<std::pair<std::string, std::vector<std::string>>> objects;
    std::string text;
    for (int i = 0; i < kObjects; ++i)
    {
      std::vector<std::string> sources;
      for (int count = std::uniform_int_distribution(0, 3)(random); count > 0; --count)
      {
        const int source = std::uniform_int_distribution(0, kObjects + 2)(random);
        const std::string name = source < kObjects ? "o" + std::to_string(source) : "nobody";
        if (std::ranges::find(sources, name) == sources.end())
          sources.push_back(name);
      }
      objects.emplace_back("o" + std::to_string(i), sources);
      text += Object(objects.back().first, sources);
    }

    for (const DataNode::Pointer& node : m_Storage->GetAll())
      m_Storage->Remove(node);
    ASSERT_TRUE(Load(text));
    std::vector<std::pair<std::string, std::vector<std::string>>> loaded;
    for (const DataNode::Pointer& node : m_Storage->GetAll())
      loaded.emplace_back(node->GetName(), NamesOf(m_Storage->GetSources(node)));
    EXPECT_EQ(loaded, AddedByWalks(objects)) << text;
  }
}

TEST_F(SceneFile, KeepsItsNodesWithoutAStorage)
{
  WriteFile(m_Path, Object("child", {"parent"}) + Object("parent"));
  const auto io = MorvaneSceneIO::New();
  EXPECT_TRUE(io->LoadScene(nullptr, "case.mvs", m_Directory.Path()));
  EXPECT_THAT(NamesOf(io->GetLoadedNodes()), ElementsAre("child", "parent"));
}

TEST_F(SceneFile, IsLoadedOnlyInVersionOne)
{
  const std::tuple<std::string, bool, std::string> cases[] = {
    {"<Version FileVersion='2'/>", false, ": Version of scene file (2) not supported.\n"},
    {"<Unclosed>", false, "Could not open/read/parse " + m_Path + '\n'},
    {"<Version/>", true, "Scene file " + m_Path + " does not contain version information! Trying version 1 format.\n"},
  };
  for (const auto& [start, isLoaded, message] : cases)
  {
    EXPECT_EQ(Load(start + Object("liver")), isLoaded);
    EXPECT_EQ(m_Storage->GetAll().size(), isLoaded);
    EXPECT_THAT(m_Errors.Text(), testing::EndsWith(message));
  }
}

TEST_F(SceneFile, IsLookedForInTheRootDirectory)
{
  m_Reader->SetFileName("/no such scene.mvs");
  m_Reader->Update();
  EXPECT_EQ(m_Errors.Text(), "Could not open/read/parse //no such scene.mvs\n");
}

TEST_F(SceneFile, NeedsALivingStorageAndSoCannotIncludeItself)
{
  MorvaneSceneIOReaderFactory::RegisterOneFactory();
  EXPECT_TRUE(Load(Object("itself", {}, "file='case.mvs' type='Scene'") + Object("liver")));
  EXPECT_THAT(NamesOf(m_Storage->GetAll()), ElementsAre("liver"));
  EXPECT_THAT(m_Errors.Text(), HasSubstr("Always initialize MorvaneSceneFileReader with a DataStorage"));

  m_Reader->SetDataStorage(DataStorage::New());
  EXPECT_THROW(m_Reader->Update(), std::logic_error);
}

TEST_F(SceneFile, GivesAListToItsRenderWindowOrElseToAll)
{
  const auto axial = Renderer2D::New("axial", m_Storage);
  Load("<SceneObject>"
       "<PropertyList><IntProperty name='layer' value='1'/></PropertyList>"
       "<PropertyList RenderWindow='gone'><IntProperty name='layer' value='2'/></PropertyList>"
       "<PropertyList RenderWindow='axial'><IntProperty name='layer' value='3'/></PropertyList>"
       "</SceneObject>");
  EXPECT_EQ(m_Storage->GetAll()[0]->GetIntProperty("layer"), 2);
  EXPECT_EQ(m_Storage->GetAll()[0]->GetIntProperty("layer", axial), 3);
}

TEST_F(SceneFile, RestoresPlainProperties)
{
  const DataNode* node = NodeWith(R"(
    <BoolProperty name="on" value="true"/> <BoolProperty name="off" value="True"/> <StringProperty name="empty"/>
    <IntProperty name="int" value="1"/> <IntProperty name="int" value="-7"/> <IntProperty name="int" value="x"/>
    <FloatProperty name="float" value="0.1"/> <DoubleProperty name="double" value="0.1"/>
    <Vector3DProperty name="vector" x="0.1" y="2" z="3"/> <ColorProperty name="color" R="1" G="0.5" B="0"/>
    <GroupTagProperty name="group"/> <VesselTreeLookupTableProperty name="vessels"><Any/></VesselTreeLookupTableProperty>
    <LevelWindowProperty name="window" fixed="true">
      <CurrentSettings level="40.5" window="400"/> <DefaultSettings level="50" window="350"/>
      <CurrentRange min="-1024" max="3071"/> <DefaultRange min="0" max="1"/>
    </LevelWindowProperty>)");

  EXPECT_EQ(node->GetBoolProperty("on"), true);
  EXPECT_EQ(node->GetBoolProperty("off"), false);
  EXPECT_EQ(node->GetStringProperty("empty"), "");
  EXPECT_EQ(node->GetIntProperty("int"), -7);
  EXPECT_EQ(node->GetFloatProperty("float"), 0.1f);
  EXPECT_EQ(node->GetPropertyValue<double>("double"), 0.1);
  EXPECT_EQ(node->GetPropertyValue<Vector3D>("vector"), MakeVector(0.1f, 2, 3));
  EXPECT_EQ(node->GetColor(), (Color{1, 0.5, 0}));
  EXPECT_EQ(node->GetPropertyValue<LevelWindow>("window"), (LevelWindow{40.5, 400, 50, 350, -1024, 3071, true}));
  EXPECT_NE(node->GetProperty<GroupTagProperty>("group"), nullptr);
  EXPECT_NE(node->GetProperty<VesselTreeLookupTableProperty>("vessels")->GetLookupTable(), nullptr);
}

TEST_F(SceneFile, SkipsPropertiesThatAreUnknownOrIncomplete)
{
  for (const char* element : {
         "<BoolProperty value='true'/>",
         "<MysteryProperty name='p' value='1'/>",
         "<VtkScalarModeProperty name='p' value='1'/>",
         "<FloatProperty name='p' value='0,5'/>",
         "<Vector3DProperty name='p' x='1' y='2'/>",
         "<LevelWindowProperty name='p'><CurrentSettings level='1' window='2'/><DefaultSettings level='1' window='2'/>"
         "<CurrentRange min='0' max='2'/></LevelWindowProperty>",
         "<LookupTableProperty name='p' NumberOfColors='-5'/>",
         "<LookupTableProperty name='p' NumberOfColors='16777217'/>",
         "<LookupTableProperty name='p' Ramp='3'/>",
         "<LookupTableProperty name='p' Scale='2'/>",
         "<LookupTableProperty name='p'><HueRange min='0'/></LookupTableProperty>",
         "<LookupTableProperty name='p'><Table><RgbaColor R='1' G='1' B='1'/></Table></LookupTableProperty>",
         // VTK would store these colours as 0.5, 0 and 1, and keep its old table range.
         "<LookupTableProperty name='p'><Table><RgbaColor R='1.5' G='0' B='0' A='1'/></Table></LookupTableProperty>",
         "<LookupTableProperty name='p'><AlphaRange min='-1' max='1'/></LookupTableProperty>",
         "<LookupTableProperty name='p'><HueRange min='0' max='2'/></LookupTableProperty>",
         "<LookupTableProperty name='p'><TableRange min='5' max='1'/></LookupTableProperty>",
         "<LookupTableProperty name='p' Scale='1'><TableRange min='-1' max='10'/></LookupTableProperty>",
       })
    EXPECT_TRUE(NodeWith(element)->GetPropertyList()->GetMap().empty()) << element;
  EXPECT_EQ(m_Output.Text() + m_Errors.Text(), "");
}

TEST_F(SceneFile, FillsALookupTableFromItsRangesWhereItListsNoColour)
{
  const DataNode* node = NodeWith(R"(
    <LookupTableProperty name="table" NumberOfColors="3" Scale="1" Ramp="0">
      <HueRange min="0" max="0"/> <SaturationRange min="0" max="0"/> <ValueRange min="0" max="0.8"/>
      <AlphaRange min="1" max="0.2"/> <TableRange min="1" max="100"/>
      <Table><RgbaColor R="1" G="0.2" B="0" A="0.6"/></Table>
    </LookupTableProperty>)");

  vtkLookupTable* table = node->GetProperty<LookupTableProperty>("table")->GetValue()->GetVtkLookupTable();
  ASSERT_EQ(table->GetNumberOfTableValues(), 3);
  EXPECT_EQ(table->GetScale(), VTK_SCALE_LOG10);
  EXPECT_THAT(std::span(table->GetTableRange(), 2), ElementsAre(1, 100));
  EXPECT_THAT(std::span(table->GetTableValue(0), 4), Pointwise(DoubleNear(0.004), {1.0, 0.2, 0.0, 0.6}));
  EXPECT_THAT(std::span(table->GetTableValue(2), 4), Pointwise(DoubleNear(0.004), {0.8, 0.8, 0.8, 0.2}));
}

TEST_F(SceneFile, KeepsAnyTableRangeThatVtkMaps)
{
  for (const auto& [scale, min, max] : {std::tuple{0, -5, -5}, {0, -5, 5}, {1, 0, 100}, {1, -100, 0}, {1, -9, -1}})
  {
    const DataNode* node =
      NodeWith(VESK_TEXT("<LookupTableProperty name='table' Scale='"
                         << scale << "'><TableRange min='" << min << "' max='" << max << "'/></LookupTableProperty>"));
    const auto* property = node->GetProperty<LookupTableProperty>("table");
    ASSERT_NE(property, nullptr) << min << ' ' << max;
    EXPECT_THAT(std::span(property->GetValue()->GetVtkLookupTable()->GetTableRange(), 2), ElementsAre(min, max));
  }
}

TEST_F(SceneFile, KeepsTheSoundLabelsOfAResectionProposal)
{
  const auto label = [](int number, const std::string& type,
                        const std::string& rest = "Volume='2.5' SurfaceOutputIndex='4'",
                        const std::string& color = "<Any R='1' G='0' B='0.5'/>") {
    return VESK_TEXT("<LabelDescriptor Label='" << number << "' Name='L" << number << "' ResectionType='" << type
                                                << "' " << rest << '>' << color << "</LabelDescriptor>");
  };
  const DataNode* node = NodeWith(
    "<ResectionProposalDescriptorProperty name='proposal' ResectionProposalName='Right lobe'>" + label(1, "Resected") +
    label(2, "ToBeResected") + label(3, "NotResected") + label(4, "NotToBeResected") + label(5, "Unclear") +
    label(6, "AreaAtRisk") + label(7, "UndefinedResectionStatus") + label(1, "Unclear") + label(8, "Perhaps") +
    label(9, "Resected", "Volume='1' SurfaceOutputIndex='-1'") + label(10, "Resected", "SurfaceOutputIndex='-1'") +
    label(11, "Resected", "Volume='1' SurfaceOutputIndex='0'", "") + "</ResectionProposalDescriptorProperty>");

  const auto* proposal = node->GetProperty<ResectionProposalDescriptorProperty>("proposal");
  const auto entry = [](int number, int type) {
    return Pair(number, ResectionProposalDescriptorProperty::LabelDescriptor{
                          VESK_TEXT('L' << number), type, 2.5, {1, 0, 0.5}, 4});
  };
  EXPECT_STREQ(proposal->GetResectionProposalName(), "Right lobe");
  EXPECT_THAT(proposal->GetLabelDescriptors(),
              ElementsAre(entry(1, 3), entry(2, 3), entry(3, 2), entry(4, 2), entry(5, 4), entry(6, 4), entry(7, 1)));
  EXPECT_EQ(m_Output.Text(), " Error in reading ResectionProposalDescriptorProperty, LabelDescriptor L8\n"
                             " Error in reading ResectionProposalDescriptorProperty, LabelDescriptor L9\n");
}

} // namespace
} // namespace vesk::test
