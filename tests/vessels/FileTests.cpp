#include "platform/io/DataNodeFactory.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "tests/vessels/Trees.h"
#include "vessels/io/VesselTreeFileIOFactory.h"
#include "vessels/io/VesselTreeFileWriter.h"

#include <itksys/SystemTools.hxx>

#include <cmath>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

constexpr char kUnreadable[] = "Sorry, an error occurred while reading the requested vessel tree file!";

const std::string kFork = "QUOR-VUB 2000 Tree\n"
                          "{ \n"
                          "    { t f 5 2 3    1 -1 2  [ 0 0.5 -1 4 ]  [ 12.3457 1234.5 1e+06 3.5 ]  }  \n"
                          "      <\n"
                          "          { f f 14 1 1    2000 3 1  [ 1 2 3 4 ]  }  \n"
                          "            <\n"
                          "                { t f 1 2 1    -1 -1 0  }  -\n"
                          "            >\n"
                          "         |\n"
                          "          { t f 99 7 4    3 -1 0  }  -\n"
                          "      >\n"
                          "   \n"
                          "}\n";

std::string ForkWith(const char* part, const char* replacement)
{
  std::string text = kFork;
  itksys::SystemTools::ReplaceString(text, part, replacement);
  return text;
}

class VesselFile : public testing::Test
{
protected:
  VesselTreeData::Pointer Read(const std::string& text)
  {
    WriteFile(m_Path, text);
    const auto reader = VesselTreeFileReader::New();
    reader->SetFileName(m_Path);
    reader->Update();
    return reader->GetOutput();
  }

  std::string Written(VesselTreeData* data)
  {
    const auto writer = VesselTreeFileWriter::New();
    writer->SetFileName(m_Directory / "written.ves");
    writer->DoWrite(data);
    EXPECT_TRUE(writer->GetSuccess());
    return ReadFile(writer->GetFileName());
  }

  TemporaryDirectory m_Directory;
  std::string m_Path = m_Directory / "tree.ves";
};

TEST_F(VesselFile, IsReadAndWrittenBackWhateverTheLocale)
{
  const DecimalCommaLocale locale;
  const auto data = Read(kFork);
  EXPECT_EQ(ShapeOf(data->GetTree()), "1(2000(-1) 3)");
  EXPECT_EQ(data->GetVessel(2000)->GetProperties(),
            (VesselProperties{.visible = false, .liverSegment = 14, .vesselType = VesselProperties::kHepaticVein}));
  EXPECT_EQ(data->GetVessel(2000)->GetConnectedId(), 3);
  EXPECT_EQ(data->GetVessel(1)->GetLastPoint(), (VesselPoint{12.3457f, 1234.5f, 1e6f, 3.5f}));
  EXPECT_EQ(Written(data), kFork);

  const std::string withoutRoot = "QUOR-VUB 2000 Tree\n{ \n}\n";
  EXPECT_EQ(Written(Read(withoutRoot)), withoutRoot);
}

TEST_F(VesselFile, ReadsAlikeWithOtherLineEndsHeaderFlagsOrStatus)
{
  for (const auto& [part, replacement] : {std::pair{"\n", "\r\n"},
                                          {"QUOR-VUB 2000 Tree", "any three words"},
                                          {"t f 5", "t t 5"},
                                          {"14 1 1", "14 1 -3"},
                                          {"\n   \n}\n", ""}})
    EXPECT_EQ(Written(Read(ForkWith(part, replacement))), kFork) << part;
}

TEST_F(VesselFile, IsRefusedWhenItsTreeIsIncomplete)
{
  for (std::size_t length = 0; length <= kFork.rfind('>'); ++length)
    EXPECT_THAT([&] { Read(kFork.substr(0, length)); }, ThrowsError(kUnreadable)) << length;
  for (const auto& [part, replacement] :
       {std::pair{"-1 2 ", "-1 2000000000 "}, {"1234.5", "1234,5"}, {"99", "x"}, {"<", "-"}, {"-1 2 ", "-1 1 "}})
    EXPECT_THAT([&] { Read(ForkWith(part, replacement)); }, ThrowsError(kUnreadable));

  // A count one short would end a lone root one point early, and a whole tree would seem to follow it.
  const std::string root = "a b c\n{ \n   { t f 1 2 1    8 -1 2  [ 1 2 3 4 ]  [ 5 6 7 8 ]  }  -\n   \n}\n";
  EXPECT_EQ(Read(root)->GetVessel(8)->GetNumberOfPoints(), 2);
  for (const auto& [part, replacement] : {std::pair{"-1 2 ", "-1 1 "}, {"}\n", "}\n}\n"}})
  {
    std::string damaged = root;
    itksys::SystemTools::ReplaceString(damaged, part, replacement);
    EXPECT_THAT([&] { Read(damaged); }, ThrowsError(kUnreadable)) << part;
  }
}

TEST_F(VesselFile, ReaderFollowsItsFileName)
{
  const auto reader = VesselTreeFileReader::New();
  EXPECT_THAT([&] { reader->Update(); }, ThrowsError("the filename of the vessel tree to be read is empty!"));
  reader->SetFileName(m_Path);
  EXPECT_THAT([&] { reader->Update(); }, ThrowsError("could not be opened!"));

  WriteFile(m_Path, kFork);
  reader->Update();
  const ArVesselTree first = reader->GetOutput()->GetTree();
  reader->Update();
  EXPECT_EQ(reader->GetOutput()->GetTree(), first);

  WriteFile(m_Directory / "other.ves", "a b c { { t f 1 2 1 8 -1 0 } - }");
  reader->SetFileName(m_Directory / "other.ves");
  reader->Update();
  EXPECT_EQ(ShapeOf(reader->GetOutput()->GetTree()), "8");
}

TEST_F(VesselFile, OpensAsANodeOnceTheFactoryIsRegistered)
{
  WriteFile(m_Path, kFork);
  VesselTreeFileIOFactory::RegisterOneFactory();
  const auto opener = DataNodeFactory::New();
  opener->SetFileName(m_Path);
  opener->Update();
  EXPECT_EQ(Written(opener->GetOutput()->GetDataAs<VesselTreeData>()), kFork);

  for (const auto& [name, readable] : {std::pair{"a.VES", true}, {"a.Ves", false}, {"a.uvg", false}, {"", false}})
    EXPECT_EQ(VesselTreeFileReader::CanReadFile(name, "", ""), readable) << name;
}

TEST_F(VesselFile, WriterReportsWhatItDidNotWrite)
{
  const auto writer = VesselTreeFileWriter::New();
  EXPECT_THAT([&] { writer->Write(); }, ThrowsError("Write:Please specify an input!"));

  const StreamCapture warnings(std::cerr);
  writer->DoWrite(Read(kFork));
  EXPECT_THAT(warnings.Text(), HasSubstr("Sorry, filename has not been set!"));
  writer->SetFileName(m_Directory.Path());
  EXPECT_THAT([&] { writer->Write(); }, ThrowsError("could not be opened for writing!"));

  writer->SetFileName(m_Path);
  writer->DoWrite(VesselTreeData::New());
  EXPECT_THAT(warnings.Text(), HasSubstr("Sorry, input vessel tree is empty!"));
  EXPECT_FALSE(writer->GetSuccess());

  const auto unreadable = Read(kFork);
  unreadable->GetVessel(3)->AddPoint({0, NAN, 0, 1});
  EXPECT_THAT([&] { writer->DoWrite(unreadable); }, ThrowsError("Some error writing vessel tree."));
  EXPECT_EQ(ReadFile(m_Path), kFork);
}

} // namespace
} // namespace vesk::test
