#include "tests/formatfiles/FormatFiles.h"

#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataWriter.h>

#include <numeric>

namespace vesk::test
{

std::string DFHeader(std::array<std::uint32_t, 3> sizes, std::endian order)
{
  std::string bytes = order == std::endian::big ? "\xDE\xAD\xFA\xCE" : "\xCE\xFA\xAD\xDE";
  for (const std::uint32_t size : sizes)
    bytes += BytesOf(size, order);
  return bytes;
}

std::string SmallDFFile(std::endian order)
{
  std::string bytes = DFHeader({3, 2, 2}, order);
  for (const int first : {0, 6})
    for (const float factor : {3.f, -4.f})
      for (int m = first; m < first + 6; ++m)
        bytes += BytesOf(m == 11 ? 4000.f : factor * m, order);
  return bytes;
}

std::string RHIFile(int frames)
{
  std::string bytes;
  for (int frame = 0; frame < frames; ++frame)
  {
    std::string row;
    for (int x = 0; x < 658; ++x)
      row += BytesOf(1000.f * frame + x, std::endian::big);
    bytes.append(28, 'h');
    for (int y = 0; y < 496; ++y)
      bytes += row;
  }
  return bytes;
}

std::string KretzTag(std::uint16_t group, std::uint16_t element, const std::string& payload)
{
  return BytesOf(group) + BytesOf(element) + BytesOf<std::uint32_t>(payload.size()) + payload;
}

std::string SmallKretzFile(std::uint32_t mask, const std::string& lastTags)
{
  std::string bytes = "KRETZFILE 1.0   " + KretzTag(0x0110, 0x0001, "odd") + KretzTag(0x0001, 0x0100, BytesOf(mask));
  for (const int k : {0, 1, 2})
  {
    for (const int axis : {1, 2, 3})
      bytes += KretzTag(0xC000, 0x100 * k + axis, BytesOf<std::uint16_t>(axis + 1));
    std::string voxels(24, '\0');
    std::iota(voxels.begin(), voxels.end(), 100 * k);
    bytes += KretzTag(0xD000, 0x100 * k + 1, voxels);
  }
  return bytes + KretzTag(0xC100, 0x0001, BytesOf(0.0005)) + lastTags + KretzTag(0xFFFF, 0xFFFF, "");
}

vtkSmartPointer<vtkPolyData> Sphere(int resolution)
{
  const vtkNew<vtkSphereSource> source;
  source->SetThetaResolution(resolution);
  source->SetPhiResolution(resolution);
  source->Update();
  return source->GetOutput();
}

std::string VtpFile(vtkPolyData* polyData, VtpEncoding encoding)
{
  const vtkNew<vtkXMLPolyDataWriter> writer;
  if (encoding == VtpEncoding::Ascii)
    writer->SetDataModeToAscii();
  if (encoding == VtpEncoding::CompressedInline)
    writer->SetDataModeToBinary();
  if (encoding == VtpEncoding::RawAppended)
  {
    writer->EncodeAppendedDataOff();
    writer->SetCompressorTypeToNone();
  }
  writer->WriteToOutputStringOn();
  writer->SetInputData(polyData);
  writer->Write();
  return writer->GetOutputString();
}

std::string Scrambled(std::string bytes, unsigned char key)
{
  for (char& byte : bytes)
    byte = static_cast<char>(byte ^ key);
  return bytes;
}

} // namespace vesk::test
