#include "application/VesselTreeSerializers.h"
#include "platform/common/Xml.h"
#include "platform/data/Properties.h"
#include "platform/data/Surface.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"
#include "vessels/io/VesselTreeFileReader.h"

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using RGBA = VesselTreeLookupTable::RGBA;

template <class TSerializer>
typename TSerializer::Pointer CreateByName(const char* name)
{
  return CreateAll<TSerializer>(name).at(0);
}

ar<Vessel> MakeVessel(int id, const VesselPoint& from, const VesselPoint& to)
{
  const ar<Vessel> vessel(new Vessel);
  vessel->SetId(id);
  vessel->AddPoint(from);
  vessel->AddPoint(to);
  return vessel;
}

VesselTreeData::Pointer Fork()
{
  const VesselPoint fork{1.234567f, -20.5f, 300.25f, 4};
  const ArVesselTree tree(new LinkedVesselTree);
  tree->setRoot(MakeVessel(0, {0, 0, 0, 5}, fork));
  VesselTreeTools::Root(tree)->addChild(std::make_unique<LinkedNode<ar<Vessel>>>(MakeVessel(1, fork, {10, 0, 310, 2})));
  VesselTreeTools::Root(tree)->addChild(
    std::make_unique<LinkedNode<ar<Vessel>>>(MakeVessel(2, fork, {-10, 0, 310, 3})));

  const auto data = VesselTreeData::New();
  data->SetTree(tree);
  return data;
}

std::string Serialize(const BaseData* data, const std::filesystem::path& directory)
{
  const auto serializer = CreateByName<BaseDataSerializer>("VesselTreeDataSerializer");
  serializer->SetData(data);
  serializer->SetWorkingDirectory(directory.string());
  serializer->SetFilenameHint("a/b");
  return serializer->Serialize();
}

TEST(VesselTreeDataSerializer, WritesOneFileIntoTheWorkingDirectory)
{
  const TemporaryDirectory directory;
  const std::string name = Serialize(Fork(), directory.Path());
  EXPECT_THAT(name, EndsWith("_a_b.ves"));
  const std::vector<std::filesystem::path> files(std::filesystem::recursive_directory_iterator(directory.Path()), {});
  ASSERT_THAT(files, ElementsAre(directory / name));

  const auto reader = VesselTreeFileReader::New();
  reader->SetFileName(files.front().string());
  reader->Update();
  const std::vector<Vessel*> vessels = VesselTreeTools::Vessels(reader->GetOutput()->GetTree());
  ASSERT_EQ(vessels.size(), 3u);
  EXPECT_THAT(std::vector(vessels[2]->begin(), vessels[2]->end()),
              ElementsAre(VesselPoint{1.23457f, -20.5f, 300.25f, 4}, VesselPoint{-10, 0, 310, 3}));
}

TEST(VesselTreeDataSerializer, KeepsEachVesselsStateAndLeavesNoPartOfATreeItCannotWrite)
{
  const TemporaryDirectory directory;
  const VesselTreeData::Pointer data = Fork();
  std::vector<Vessel*> vessels = VesselTreeTools::Vessels(data->GetTree());
  const VesselProperties states[] = {
    {.visible = false,
     .liverSegment = 7,
     .resectionStatus = VesselProperties::kAreaAtRisk,
     .vesselType = VesselProperties::kArtery},
    {.liverSegment = 27,
     .resectionStatus = VesselProperties::kToBeResected,
     .vesselType = VesselProperties::kHepaticVein},
    {.resectionStatus = VesselProperties::kNotToBeResected, .vesselType = VesselProperties::kBileDuct}};
  for (std::size_t i = 0; i < vessels.size(); ++i)
    vessels[i]->GetProperties() = states[i];

  const std::filesystem::path file = directory / Serialize(data, directory.Path());
  const auto reader = VesselTreeFileReader::New();
  reader->SetFileName(file.string());
  reader->Update();
  const std::vector<Vessel*> read = VesselTreeTools::Vessels(reader->GetOutput()->GetTree());
  ASSERT_EQ(read.size(), 3u);
  for (std::size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(read[i]->GetProperties(), states[i]) << i;

  std::filesystem::remove(file);
  vessels[2]->AddPoint({0, std::numeric_limits<float>::quiet_NaN(), 0, 1});
  EXPECT_EQ(Serialize(data, directory.Path()), "");
  EXPECT_TRUE(is_empty(directory.Path()));
}

TEST(VesselTreeDataSerializer, LogsAFailureAndGivesNoName)
{
  const TemporaryDirectory directory;
  const LogCapture log;
  EXPECT_EQ(Serialize(Surface::New(), directory.Path()), "");
  EXPECT_EQ(Serialize(Fork(), directory / "absent"), "");
  EXPECT_THAT(log.Messages(LogLevel::Error),
              ElementsAre(EndsWith(" is not an vesk::VesselTreeData. Cannot serialize as VesselTreeData."),
                          HasSubstr(" Error serializing object at ")));
  EXPECT_TRUE(is_empty(directory.Path()));
}

std::unique_ptr<TiXmlElement> Serialize(const BaseProperty* property)
{
  const auto serializer = CreateByName<BasePropertySerializer>("VesselTreeLookupTablePropertySerializer");
  serializer->SetProperty(property);
  return std::unique_ptr<TiXmlElement>(serializer->Serialize());
}

VesselTreeLookupTable::Pointer Deserialize(const TiXmlElement* element)
{
  const BaseProperty::Pointer property =
    CreateByName<BasePropertyDeserializer>("VesselTreeLookupTablePropertyDeserializer")->Deserialize(element);
  return property ? dynamic_cast<VesselTreeLookupTableProperty&>(*property).GetLookupTable() : nullptr;
}

/// A table that is complete but for its list by type, which is `byType`.
VesselTreeLookupTable::Pointer DeserializeWith(const std::string& byType)
{
  TiXmlDocument document;
  ParseXml(document,
           "<VesselTreeLookupTable>" + byType +
             "<ColorByResectionStatus size='0'/><ColorBySegment size='0'/><ColorForUnknown r='0' g='0' b='0' a='1'/>"
             "<ColorForActive r='1' g='0' b='0' a='1'/><ColorForInvisible r='0' g='0' b='0' a='0'/>"
             "</VesselTreeLookupTable>",
           "table");
  return Deserialize(document.RootElement());
}

TEST(LookupTableSerializer, KeepsSixDigitsUnderADecimalComma)
{
  const DecimalCommaLocale locale;
  const auto table = VesselTreeLookupTable::New();
  table->SetColorForActive({0.12345678, 0.25, 0.5, 1});
  table->SetColorForInvisible({0.1, 0.2, 0.3, 0});
  table->SetColorForUnknown({0.4, 0.5, 0.6, 0.7});
  table->SetColorByType({{1, 0, 0, 1}, {0, 0.5, 0, 0.25}});
  table->SetColorBySegment({});
  table->SetColorByResectionStatus({{0, 0, 0.75, 1}});

  const auto element = Serialize(VesselTreeLookupTableProperty::New(table));
  ASSERT_TRUE(element);
  EXPECT_STREQ(element->FirstChildElement("ColorForActive")->Attribute("r"), "0.123457");

  const auto read = Deserialize(element.get());
  ASSERT_TRUE(read);
  table->SetColorForActive({0.123457, 0.25, 0.5, 1});
  EXPECT_TRUE(read->IsEqual(*table));
  EXPECT_TRUE(read->GetColorBySegment().empty());
}

TEST(LookupTableSerializer, GivesNothingWithoutATable)
{
  EXPECT_FALSE(Serialize(BoolProperty::New(true)));
  EXPECT_FALSE(Serialize(VesselTreeLookupTableProperty::New()));
  EXPECT_FALSE(Deserialize(nullptr));
}

TEST(LookupTableDeserializer, LeavesGapsClearAndLetsALaterEntryWin)
{
  const auto table = DeserializeWith("<ColorByType size='3'><rgba r='1' g='1' b='1' a='1' index='2'/>"
                                     "<rgba r='1' g='0' b='0' a='1' index='0'/>"
                                     "<rgba r='0' g='0' b='1' a='1' index='2'/></ColorByType>");
  ASSERT_TRUE(table);
  EXPECT_THAT(table->GetColorByType(), ElementsAre(RGBA{1, 0, 0, 1}, RGBA{0, 0, 0, 0}, RGBA{0, 0, 1, 1}));
  EXPECT_TRUE(DeserializeWith("<ColorByType size='1024'/>"));
}

TEST(LookupTableDeserializer, RefusesADamagedList)
{
  for (const char* list : {"", "<ColorByType/>", "<ColorByType size='-1'/>", "<ColorByType size='1025'/>",
                           "<ColorByType size='1'><rgba r='1' g='1' b='1' a='1'/></ColorByType>",
                           "<ColorByType size='1'><rgba r='1' g='1' a='1' index='0'/></ColorByType>"})
    EXPECT_FALSE(DeserializeWith(list)) << list;

  for (const std::string index : {"1", "-1"})
    EXPECT_THROW(
      DeserializeWith("<ColorByType size='1'><rgba r='1' g='1' b='1' a='1' index='" + index + "'/></ColorByType>"),
      std::out_of_range);
}

} // namespace
} // namespace vesk::test
