#include "platform/io/SurfaceFiles.h"
#include "tests/support/Capture.h"

#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataWriter.h>

#include <cstring>

namespace vesk::test
{
namespace
{

using Writer = vtkXMLPolyDataWriter;

TEST(PolyDataXml, IsReadInEveryLayoutThatVtkWrites)
{
  const vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(12);
  sphere->SetPhiResolution(8);

  for (const int compressor : {Writer::NONE, Writer::ZLIB, Writer::LZ4})
    for (unsigned choices = 0; choices < 32; ++choices)
    {
      SCOPED_TRACE(testing::Message() << "compressor " << compressor << ", choices " << choices);
      const vtkNew<Writer> writer;
      writer->SetCompressorType(compressor);
      writer->SetBlockSize(512);
      writer->SetDataMode(choices & 1 ? Writer::Binary : Writer::Appended);
      writer->SetEncodeAppendedData(choices & 2);
      writer->SetHeaderType(choices & 4 ? Writer::UInt64 : Writer::UInt32);
      writer->SetByteOrder(choices & 8 ? Writer::BigEndian : Writer::LittleEndian);
      writer->SetNumberOfPieces(choices & 16 ? 2 : 1);
      writer->SetInputConnection(sphere->GetOutputPort());
      writer->WriteToOutputStringOn();
      writer->Write();

      std::stringbuf document(writer->GetOutputString());
      EXPECT_EQ(ParsePolyDataXml(document)->GetNumberOfPolys(), 2 * 12 * 6);
    }
}

TEST(PolyDataXml, AnArrayWhoseHeaderClaimsMoreBytesThanTheDocumentHoldsIsRefused)
{
  const vtkNew<vtkSphereSource> sphere;
  const vtkNew<Writer> writer;
  writer->SetCompressorType(Writer::NONE);
  writer->SetDataMode(Writer::Appended);
  writer->SetEncodeAppendedData(false);
  writer->SetHeaderType(Writer::UInt64);
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->WriteToOutputStringOn();
  writer->Write();

  std::string bytes = writer->GetOutputString();
  const std::size_t firstArray = bytes.find("<AppendedData encoding=\"raw\">");
  ASSERT_NE(firstArray, bytes.npos);
  const std::size_t header = bytes.find('_', firstArray) + 1;
  constexpr std::uint64_t kClaimedBytes = 1'000'000'000'000;
  std::memcpy(&bytes[header], &kClaimedBytes, sizeof kClaimedBytes);
  std::stringbuf document(bytes);
  EXPECT_THROW(ParsePolyDataXml(document), std::runtime_error);
}

TEST(PolyDataXml, ADocumentNestedDeeplyIsRefusedWithoutRecursion)
{
  constexpr int kDepth = 1'000'000;
  std::string bytes = "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"1.0\">";
  for (int level = 0; level < kDepth; ++level)
    bytes += "<PolyData>";
  std::stringbuf document(bytes);
  EXPECT_THROW(ParsePolyDataXml(document), std::runtime_error);
}

} // namespace
} // namespace vesk::test
