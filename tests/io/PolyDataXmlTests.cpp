#include "platform/io/SurfaceFiles.h"
#include "tests/support/Capture.h"

#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataWriter.h>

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

} // namespace
} // namespace vesk::test
