#include "formats/surface/URIFileReader.h"

#include "platform/common/Files.h"
#include "platform/common/Settings.h"
#include "platform/io/FileErrors.h"
#include "platform/io/SurfaceFiles.h"

#include <vtkPolyData.h>

#include <iostream>

namespace vesk
{
namespace
{

std::string Unscrambled(std::string bytes, unsigned char key)
{
  for (char& byte : bytes)
    byte ^= key;
  return bytes;
}

vtkSmartPointer<vtkPolyData> ParseUnscrambled(std::string document)
{
  if (document.find("<VTKFile") == document.npos)
    throw std::runtime_error("it is no scrambled surface, or has another key than VANTOR_SURFACE_KEY");
  return ParsePolyDataXml(std::move(document));
}

} // namespace

bool URIFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string&)
{
  return HasExtension(fileName, ".uri");
}

void URIFileReader::GenerateData()
{
  if (m_FileName.empty())
    return;

  std::cout << "Loading " << m_FileName << " as uri..." << std::endl;
  const Surface::Pointer surface = GetOutput();
  surface->SetVtkPolyData(nullptr);
  try
  {
    surface->SetVtkPolyData(ParseUnscrambled(Unscrambled(ReadFile(m_FileName), settings::SurfaceKey())));
  }
  catch (const std::exception& error)
  {
    ThrowReaderError(MessageOf(error));
  }
}

} // namespace vesk
