#include "formats/contour/ContourFileReader.h"
#include "formats/contour/ContourFileWriter.h"
#include "formats/surface/URIFileReader.h"
#include "platform/data/DataNode.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkImageFileReaderException.h>
#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

const std::string kVersion = R"(<Version FileVersion="1"/>)";
const std::string kLine =
  R"(<Contour closed="TRUE" width="2"><Point x="1" y="2" z="3"/><Point x="4" y="5" z="6.5"/></Contour>)";

class ContourFile : public testing::Test
{
protected:
  ContourFile() { m_Reader->SetFileName(m_Path); }

  Contour* Read(const std::string& text)
  {
    WriteFile(m_Path, text);
    m_Reader->Update();
    return m_Reader->GetOutput();
  }

  bool HasProcessOutput() { return m_Reader->GetNumberOfIndexedOutputs() > 0; }

  static void Write(const Contour* contour, const std::string& name)
  {
    const auto writer = ContourFileWriter::New();
    writer->SetInput(contour);
    writer->SetFileName(name);
    writer->Update();
    EXPECT_EQ(writer->GetSuccess(), !name.empty());
  }

  const TemporaryDirectory m_Directory;
  const std::string m_Path = m_Directory / "shape.vtc";
  const ContourFileReader::Pointer m_Reader = ContourFileReader::New();
  const StreamCapture m_Errors{std::cerr};
};

TEST_F(ContourFile, KeepsSixDigitsOfTheWorldPositionsInAnyLocale)
{
  const DecimalCommaLocale locale;
  const auto contour = Contour::New();
  contour->SetVertices({MakePoint(1234.5678, -0.25, 0)});
  contour->GetGeometry()->Translate(MakeVector(0, 0, 7));
  contour->SetSelected(true);
  contour->SetWidth(1.5);
  Write(contour, m_Path);

  EXPECT_EQ(ReadFile(m_Path), R"(<?xml version="1.0" ?>
<Version Writer="Vantor" CVSRevision="$Revision: 13057 $" FileVersion="1" />
<Contour closed="true" selected="true" width="1.5">
    <Point x="1234.57" y="-0.25" z="7" />
</Contour>
)");
  m_Reader->Update();
  const Contour* read = m_Reader->GetOutput();
  EXPECT_THAT(read->GetVertices(), ElementsAre(MakePoint(1234.57f, -0.25, 7)));
  EXPECT_TRUE(read->GetClosed() && read->GetSelected());
  EXPECT_EQ(read->GetWidth(), 1.5);
}

TEST_F(ContourFile, GetsItsExtensionUnlessTheFirstOneEndsTheName)
{
  for (const auto& [name, saved] : {std::pair{"a", "a.vtc"}, {"b.vtc", "b.vtc"}, {"c.vtc.vtc", "c.vtc.vtc.vtc"}})
  {
    Write(Contour::New(), m_Directory / name);
    EXPECT_TRUE(std::filesystem::exists(m_Directory / saved)) << name;
  }
}

TEST_F(ContourFile, ReportsWhatCannotBeWritten)
{
  EXPECT_THAT([&] { Write(nullptr, m_Path); }, ThrowsError("Write:Please specify an input!"));
  Write(Contour::New(), "");
  EXPECT_THAT(m_Errors.Text(), HasSubstr("Sorry, filename has not been set!"));
  const auto undefined = Contour::New();
  undefined->AddVertex(MakePoint(0, std::nan(""), 0));
  Write(Contour::New(), m_Path);
  const std::string earlier = ReadFile(m_Path);
  EXPECT_THAT([&] { Write(undefined, m_Path); }, ThrowsError("not finite"));
  EXPECT_EQ(ReadFile(m_Path), earlier);
  std::filesystem::remove(m_Path);
  std::filesystem::create_directory(m_Path);
  EXPECT_THAT([&] { Write(Contour::New(), m_Directory / "shape"); }, ThrowsError("File location not writeable"));

  const auto node = DataNode::New();
  node->SetData(Surface::New());
  EXPECT_FALSE(ContourFileWriter::New()->CanWriteDataType(node));
  node->SetData(Contour::New());
  EXPECT_TRUE(ContourFileWriter::New()->CanWriteDataType(node));
}

TEST_F(ContourFile, IsClaimedAndReadByItsVersion)
{
  const struct
  {
    std::string text;
    bool isClaimed, isRead;
    std::string message;
  } cases[] = {
    {kVersion + kLine, true, true, ""},
    {R"(<Version FileVersion="2"/>)" + kLine, true, false, ""},
    {"<Version/>" + kLine, true, true,
     "Contour file " + m_Path + " does not contain version information! Trying version 1 format.\n"},
    {kLine, false, true,
     "Contour file " + m_Path + " does not contain version information! Trying version 1 format.\n"},
    {"no XML", false, false, ""},
  };
  for (const auto& [text, isClaimed, isRead, message] : cases)
  {
    SCOPED_TRACE(text);
    const StreamCapture errors(std::cerr);
    EXPECT_EQ(Read(text) != nullptr, isRead);
    EXPECT_EQ(HasProcessOutput(), isRead);
    EXPECT_EQ(errors.Text(), message);
    EXPECT_EQ(ContourFileReader::CanReadFile(m_Path, "", ""), isClaimed);
  }
}

TEST_F(ContourFile, WithErrorsIsNoOutputOfTheProcess)
{
  const Contour::Pointer earlier = Read(kVersion + kLine);
  EXPECT_FALSE(earlier->GetClosed() || earlier->GetSelected());

  const Contour* broken = Read(kVersion + R"(<Contour><Point x="1,5" y="nan" z="3"/></Contour>)");
  EXPECT_THAT(broken->GetVertices(), ElementsAre(MakePoint(0, 0, 3)));
  EXPECT_EQ(broken->GetWidth(), 3);
  EXPECT_THAT(m_Errors.Text(), HasSubstr("There were some errors while reading " + m_Path));
  EXPECT_FALSE(HasProcessOutput() || m_Reader->GetSuccess());
  EXPECT_EQ(earlier->GetSource(), nullptr);

  const std::string whole = kVersion + kLine;
  for (std::size_t length = 0; length < whole.size(); ++length)
  {
    Read(whole.substr(0, length));
    EXPECT_FALSE(HasProcessOutput()) << whole.substr(0, length);
  }
}

TEST_F(ContourFile, IsNotReadAgainByAWriterOfItsOutput)
{
  Contour* contour = Read(kVersion + kLine);
  contour->AddVertex(MakePoint(7, 8, 9));
  Write(contour, m_Path);
  EXPECT_EQ(m_Reader->GetOutput(), contour);
  m_Reader->Update();
  EXPECT_EQ(m_Reader->GetOutput()->GetVertices().size(), 3u);
}

class ScrambledSurface : public testing::Test
{
protected:
  static constexpr unsigned char kKey = 200;

  vtkPolyData* Read(const std::string& bytes)
  {
    WriteFile(m_Path, bytes);
    m_Reader->SetFileName(m_Path);
    m_Reader->Modified();
    m_Reader->Update();
    return m_Reader->GetOutput()->GetVtkPolyData();
  }

  const ScopedVariable m_Key{"VANTOR_SURFACE_KEY", std::to_string(kKey)};
  const TemporaryDirectory m_Directory;
  const std::string m_Path = m_Directory / "sphere.uri";
  const URIFileReader::Pointer m_Reader = URIFileReader::New();
  const StreamCapture m_Output{std::cout};
};

TEST_F(ScrambledSurface, EqualsWhatVtkWrote)
{
  // Large enough to span many of the reader's blocks.
  const auto sphere = Sphere(/*resolution=*/80);
  for (const VtpEncoding encoding : {VtpEncoding::Ascii, VtpEncoding::RawAppended, VtpEncoding::CompressedBase64})
  {
    const std::string bytes = Scrambled(VtpFile(sphere, encoding), kKey);
    const DecimalCommaLocale locale;
    vtkPolyData* read = Read(bytes);
    ASSERT_EQ(read->GetNumberOfPoints(), 80 * 78 + 2);
    ASSERT_EQ(read->GetNumberOfPolys(), 2 * 80 * 78);
    for (vtkIdType id = 0; id < read->GetNumberOfPoints(); ++id)
      ASSERT_EQ(Point3D(read->GetPoint(id)), Point3D(sphere->GetPoint(id)));
    for (vtkIdType id = 0; id < read->GetNumberOfPolys(); ++id)
      for (const int corner : {0, 1, 2})
        ASSERT_EQ(read->GetCell(id)->GetPointId(corner), sphere->GetCell(id)->GetPointId(corner));
  }
}

TEST_F(ScrambledSurface, IsEmptyAfterAFileThatCannotBeRead)
{
  m_Reader->Update();
  m_Reader->SetFileName(m_Path);
  EXPECT_THROW(m_Reader->Update(), itk::ImageFileReaderException);
  EXPECT_EQ(m_Output.Text(), "Loading " + m_Path + " as uri...\n");

  const std::string raw = VtpFile(Sphere(), VtpEncoding::RawAppended);
  const auto stray = Sphere();
  stray->GetPolys()->InsertNextCell({0, 1, 50});
  for (const std::string& bytes :
       {std::string(), Scrambled(raw, kKey + 1), Scrambled(raw.substr(0, 200), kKey),
        Scrambled(raw.substr(0, raw.size() - 200), kKey), Scrambled(VtpFile(stray, VtpEncoding::Ascii), kKey)})
  {
    SCOPED_TRACE(bytes.size());
    Read(Scrambled(raw, kKey));
    EXPECT_THROW(Read(bytes), itk::ImageFileReaderException);
    EXPECT_EQ(m_Reader->GetOutput()->GetVtkPolyData(), nullptr);
  }
}

} // namespace
} // namespace vesk::test
