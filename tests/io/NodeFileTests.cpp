#include "platform/common/Numbers.h"
#include "platform/data/Contour.h"
#include "platform/io/CoreObjectFactory.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/IOAdapter.h"
#include "platform/io/ImageFiles.h"
#include "platform/io/SaveNode.h"
#include "platform/io/Serializers.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/io/SurfaceFiles.h"
#include "platform/pipeline/Sources.h"
#include "tests/images/ObliqueImage.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkImageFileReader.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::ThrowsError;
using testing::ElementsAre;
using testing::IsEmpty;

/// A file of words, each of which is the name of one contour. "bad" is a failure without an exception.
class WordReader : public DataSource<Contour>, public FileReader
{
public:
  VESK_CLASS(WordReader, DataSource<Contour>);
  VESK_NEW();

  static bool CanReadFile(const std::string& name, const std::string&, const std::string&)
  {
    return HasExtension(name, ".words");
  }
  bool GetSuccess() const override { return ReadFile(m_FileName) != "bad"; }

protected:
  void GenerateData() override
  {
    InputText text(ReadFile(m_FileName));
    ResizeOutputs(0);
    unsigned index = 0;
    for (std::string word; text >> word; ++index)
    {
      ResizeOutputs(index + 1);
      GetOutput(index)->SetProperty("name", StringProperty::New(word));
    }
  }
};

class EmptySceneReader : public BaseProcess, public SceneFileReader
{
public:
  VESK_CLASS(EmptySceneReader, BaseProcess);
  VESK_NEW();

  static bool CanReadFile(const std::string& name, const std::string&, const std::string&)
  {
    return HasExtension(name, ".scene");
  }
  void SetDataStorage(DataStorage* storage) override { m_Storage = storage; }
  void Update() override { m_Storage->Add(DataNode::New()); }

private:
  DataStorage* m_Storage = nullptr;
};

class CountWriter : public FileWriter
{
public:
  VESK_CLASS(CountWriter, FileWriter);
  VESK_NEW();

  std::vector<std::string> GetPossibleFileExtensions() const override { return {".count"}; }
  bool CanWriteDataType(DataNode* node) override { return node->GetDataAs<Contour>(); }

protected:
  void GenerateData() override
  {
    WriteFile(m_FileName, FormatNumber(static_cast<Contour*>(GetInput(0))->GetVertices().size()));
  }
};

const RegisterAtLoad<ReaderFactory<WordReader, "WordIOFactory", "WordReader", "", "">,
                     ReaderFactory<EmptySceneReader, "SceneIOFactory", "SceneReader", "", "">,
                     WriterFactory<CountWriter, "CountWriterFactory", "CountWriter", "", "">>
  kTestFormats;

DataNode::Pointer NodeOf(BaseData* data)
{
  const auto node = DataNode::New();
  node->SetData(data);
  return node;
}

/// 50 points and 96 triangles, with its poles at (1.5, 0, 1) and (1.5, 0, 5).
Surface::Pointer MovedSphere()
{
  const vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(2);
  sphere->Update();
  const auto surface = Surface::New();
  surface->SetVtkPolyData(sphere->GetOutput());
  surface->GetGeometry()->SetOrigin(MakePoint(1.5, 0, 3));
  return surface;
}

class NodeFiles : public testing::Test
{
protected:
  DataStorage::Nodes Open(const std::string& name)
  {
    factory->SetFileName(folder / name);
    factory->Update();
    return factory->GetOutputs();
  }

  const TemporaryDirectory folder;
  const DataNodeFactory::Pointer factory = DataNodeFactory::New();
};

TEST_F(NodeFiles, ASurfaceIsSavedInWorldCoordinatesInEveryFormatOnOffer)
{
  const auto node = NodeOf(MovedSphere());
  const test::DecimalCommaLocale locale;
  for (const std::string& extension : GetSaveExtensions(node))
  {
    SCOPED_TRACE(extension);
    SaveNode(node, folder / ("sphere" + extension));
    const auto opened = Open("sphere" + extension).at(0);
    const auto* surface = opened->GetDataAs<Surface>();
    EXPECT_EQ(opened->GetName(), "sphere");
    EXPECT_EQ(surface->GetVtkPolyData()->GetNumberOfPolys(), 96);
    EXPECT_LT(surface->GetGeometry()->GetCenter().EuclideanDistanceTo(MakePoint(1.5, 0, 3)), 1e-5);
  }
}

TEST_F(NodeFiles, ADamagedSurfaceIsRefused)
{
  for (const char* name : {"a.vtp", "a.vtk", "a.stl"})
  {
    WriteSurfaceFile(*MovedSphere(), folder / name);
    fs::resize_file(folder / name, fs::file_size(folder / name) / 2);
    EXPECT_THAT([&] { Open(name); }, ThrowsError(name));
  }

  WriteFile(folder / "b.vtk", "# vtk DataFile Version 3.0\n\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 "
                              "0\nPOLYGONS 1 4\n3 0 1 3\n");
  EXPECT_THAT([&] { Open("b.vtk"); }, ThrowsError("name the point 3, but it holds 3 points"));
}

TEST_F(NodeFiles, AMovingSurfaceIsNotSavedAsOneOfItsSteps)
{
  const auto surface = MovedSphere();
  surface->SetVtkPolyData(surface->GetVtkPolyData(), 1);
  EXPECT_THAT([&] { WriteSurfaceFile(*surface, folder / "a.vtp"); }, ThrowsError("2 time steps"));
}

TEST_F(NodeFiles, AnImageIsNamedAfterItsFileAndReadyToBeShown)
{
  SaveNode(NodeOf(test::ObliqueImage({4, 3, 2})), folder / "scan.v2.nii.gz");

  const auto scan = Open("scan.v2.nii.gz").at(0);
  EXPECT_EQ(scan->GetName(), "scan.v2");
  EXPECT_NE(scan->GetProperty<LevelWindowProperty>("levelwindow"), nullptr);
  EXPECT_NE(scan->GetMapper(1), nullptr);
}

TEST_F(NodeFiles, AnImageFileKeepsTheNotedPropertiesOfItsNodeAndStaysReadableElsewhere)
{
  constexpr std::string_view kCut = "Lesion cut at box faces", kOther = "outlined at";
  const std::string_view noted[] = {kCut, kOther, "not set"};
  for (const char* name : {"mask.nii.gz", "mask.nii", "mask.mha", "mask.mhd", "mask.nrrd"})
  {
    SCOPED_TRACE(name);
    const auto node = NodeOf(test::ObliqueImage({4, 3, 2}));
    node->SetStringProperty(kCut, "-z, +z");
    // What separates a header's name from its value, in MetaImage, NRRD and between notes, may stand in a value.
    node->SetStringProperty(kOther, "x = 3: y:=4, #5");
    node->SetStringProperty("unnoted", "dropped");
    SaveNode(node, folder / name, noted);

    const auto reopened = Open(name).at(0);
    EXPECT_EQ(reopened->GetStringProperty(kCut), "-z, +z");
    EXPECT_EQ(reopened->GetStringProperty(kOther), "x = 3: y:=4, #5");
    EXPECT_EQ(reopened->GetStringProperty("not set"), std::nullopt);
    EXPECT_EQ(reopened->GetStringProperty("unnoted"), std::nullopt);

    // ITK's own reader, as other programs use it, reads the same voxels.
    const auto elsewhere = itk::ImageFileReader<itk::Image<short, 3>>::New();
    elsewhere->SetFileName(folder / name);
    elsewhere->Update();
    EXPECT_EQ(elsewhere->GetOutput()->GetLargestPossibleRegion().GetNumberOfPixels(), 24u);

    // Saved again once the state is gone, the file keeps none of it.
    node->SetStringProperty(kCut, "");
    SaveNode(node, folder / name, noted);
    EXPECT_EQ(Open(name).at(0)->GetStringProperty(kCut), std::nullopt);
  }
}

TEST_F(NodeFiles, NotesThatAFormatCannotKeepAreRefusedAndADescriptionWrittenElsewhereIsNoNote)
{
  const auto node = NodeOf(test::ObliqueImage({4, 3, 2}));
  node->SetStringProperty("cut", "-x");
  const std::string_view noted[] = {"cut"};
  EXPECT_THAT([&] { SaveNode(node, folder / "mask.vtk", noted); }, ThrowsError("does not keep notes"));
  EXPECT_FALSE(fs::exists(folder / "mask.vtk"));

  // NIfTI's description holds 79 characters; without noted keys the property is not kept.
  node->SetStringProperty("cut", std::string(80, 'x'));
  SaveNode(node, folder / "unnoted.nii");
  EXPECT_THAT([&] { SaveNode(node, folder / "long.nii", noted); }, ThrowsError("too few for the notes"));
  // "VantorNotes: cut = " and 60 characters fill the 79; one more is refused, not cut short.
  node->SetStringProperty("cut", std::string(60, 'x'));
  SaveNode(node, folder / "full.nii", noted);
  EXPECT_EQ(Open("full.nii").at(0)->GetStringProperty("cut"), std::string(60, 'x'));
  node->SetStringProperty("cut", std::string(61, 'x'));
  EXPECT_THAT([&] { SaveNode(node, folder / "long.nii", noted); }, ThrowsError("too few for the notes"));
  EXPECT_FALSE(fs::exists(folder / "long.nii"));
  // A line break would end the header's line, and the rest would be read as a field of its own.
  for (const char* value : {"a;b", "a\nElementDataFile = LOCAL", "a\rb"})
    for (const char* name : {"mask.mha", "mask.nrrd", "mask.nii"})
    {
      node->SetStringProperty("cut", value);
      EXPECT_THAT([&] { SaveNode(node, folder / name, noted); }, ThrowsError("run into the next")) << name;
      EXPECT_FALSE(fs::exists(folder / name)) << name;
    }

  // A description that another program wrote, though it looks like notes, is no note.
  std::string foreign = ReadFile(folder / "unnoted.nii");
  foreign.replace(148, 16, "cut = -x; FSL5.0");
  WriteFile(folder / "foreign.nii", foreign);
  EXPECT_EQ(Open("foreign.nii").at(0)->GetStringProperty("cut"), std::nullopt);
}

TEST_F(NodeFiles, EachOutputOfAReaderBecomesANodeThatIsFreeOfIt)
{
  WriteFile(folder / "a.WORDS", "grey Doppler");
  const auto nodes = Open("a.WORDS");
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1]->GetName(), "Doppler");
  EXPECT_EQ(nodes[1]->GetData()->GetSource(), nullptr);
}

TEST_F(NodeFiles, ASceneReaderGetsTheStorage)
{
  const auto storage = DataStorage::New();
  factory->SetDataStorage(storage);
  WriteFile(folder / "a.scene", "");
  EXPECT_THAT(Open("a.scene"), IsEmpty());
  EXPECT_EQ(storage->GetAll().size(), 1u);
}

TEST_F(NodeFiles, AFileThatGivesNothingIsAnErrorThatNamesIt)
{
  WriteFile(folder / "good.words", "one");
  for (const auto& [name, content] : {std::pair{"bad.words", "bad"},
                                      {"empty.words", ""},
                                      {"a.Words", "one"},
                                      {"notes.txt", "text"},
                                      {"a.nii", "text"},
                                      {"a.stl", "text"},
                                      {"missing.mha", nullptr}})
  {
    if (content)
      WriteFile(folder / name, content);
    Open("good.words");
    EXPECT_THAT([&] { Open(name); }, ThrowsError(name));
    EXPECT_EQ(factory->GetOutput(), nullptr);
  }
}

TEST_F(NodeFiles, AnOfferedWriterSavesItsOwnDataAtEveryCall)
{
  const auto contour = Contour::New();
  const auto node = NodeOf(contour);
  EXPECT_THAT(GetSaveExtensions(node), ElementsAre(".count"));
  EXPECT_THAT([&] { SaveNode(node, folder / "a.nii"); }, ThrowsError("no writer"));

  SaveNode(node, folder / "a.count");
  EXPECT_EQ(ReadFile(folder / "a.count"), "0");

  const auto writer = CountWriter::New();
  EXPECT_THAT([&] { writer->Update(); }, ThrowsError("Write:Please specify an input!"));
  writer->SetInput(node);
  writer->SetFileName(folder / "a.count");
  writer->Update();
  fs::remove(folder / "a.count");
  writer->Update();
  EXPECT_TRUE(fs::exists(folder / "a.count"));
}

class Spiral : public Contour
{
public:
  VESK_CLASS(Spiral, Contour);
  VESK_NEW();
};

class SpiralMapper : public Mapper
{
public:
  VESK_CLASS(SpiralMapper, Mapper);
  VESK_NEW();
};

class SpiralFactory : public CoreObjectFactoryBase
{
public:
  VESK_CLASS(SpiralFactory, CoreObjectFactoryBase);
  VESK_NEW();

  Mapper::Pointer CreateMapper(DataNode* node, MapperSlotId slot) override
  {
    return node->GetDataAs<Spiral>() && slot == 2 ? SpiralMapper::New() : nullptr;
  }

  void SetDefaultProperties(DataNode* node) override
  {
    if (node->GetDataAs<Spiral>())
      node->SetIntProperty("turns", 3);
  }

  MultimapType GetFileExtensionsMap() const override
  {
    return {{"*.b", "Spirals"}, {"*.a", "Spirals"}, {"*.a", "Coils"}, {"*.a", "Coils"}};
  }
  MultimapType GetSaveFileExtensionsMap() const override { return {}; }
};

TEST(CoreObjectFactory, ARegisteredFactoryPresentsItsData)
{
  const auto spirals = SpiralFactory::New();
  CoreObjectFactory::GetInstance()->RegisterExtraFactory(spirals);
  CoreObjectFactory::GetInstance()->RegisterExtraFactory(spirals);

  const auto node = NodeOf(Spiral::New());
  EXPECT_EQ(node->GetIntProperty("turns"), 3);
  EXPECT_NE(node->GetMapper<SpiralMapper>(2), nullptr);
  EXPECT_EQ(node->GetMapper<SpiralMapper>(1), nullptr);
  EXPECT_EQ(CoreObjectFactory::GetInstance()->GetFileExtensionsMap().count("*.b"), 1u);
  EXPECT_STREQ(spirals->GetFileExtensions(), "Known files (*.a *.b);;Coils (*.a);;Spirals (*.a *.b);;All files (*)");
}

TEST_F(NodeFiles, ModelFilesAreFoundAlongTheSearchPathThenInTheOptionDirectory)
{
  const test::ScopedVariable options("VANTOR_OPTION_DIR", folder / "new/options");
  StandardFileLocations* locations = StandardFileLocations::GetInstance();
  const TemporaryDirectory first, second;
  EXPECT_EQ(locations->FindFile("liver.ssm"), "");
  for (const fs::path& directory : {first.Path(), second.Path(), fs::path(locations->GetOptionDirectory())})
    WriteFile(directory / "liver.ssm", "");

  locations->AddDirectoryForSearch(second.Path());
  locations->AddDirectoryForSearch(first.Path(), false);
  EXPECT_EQ(locations->FindFile("liver.ssm"), second / "liver.ssm");
  locations->AddDirectoryForSearch(first.Path(), true);
  EXPECT_EQ(locations->FindFile("liver.ssm"), first / "liver.ssm");

  locations->RemoveDirectoryForSearch(first.Path());
  locations->RemoveDirectoryForSearch(second.Path());
  EXPECT_EQ(locations->FindFile("liver.ssm"), folder / "new/options/liver.ssm");
}

class NameSerializer : public BaseDataSerializer
{
public:
  VESK_CLASS(NameSerializer, BaseDataSerializer);
  VESK_NEW();

  std::string Serialize() override { return GetUniqueFilenameInWorkingDirectory(); }
};

TEST_F(NodeFiles, ASerializerIsMadeByItsClassNameAndGetsFreshNames)
{
  using Factory = SerializerFactory<NameSerializer, "NameSerializer">;
  Factory::RegisterOneFactory();
  EXPECT_STREQ(Factory::New()->GetDescription(), "Generated factory for NameSerializer");

  const auto serializer = CreateAll<BaseDataSerializer>("NameSerializer").at(0);
  serializer->SetWorkingDirectory(folder.Path());
  EXPECT_NE(serializer->Serialize(), serializer->Serialize());
}

} // namespace
} // namespace vesk
