#include "vessels/io/VesselTreeFileReader.h"

#include "platform/common/Numbers.h"

#include <itkImageFileReaderException.h>

#include <filesystem>
#include <fstream>
#include <source_location>

namespace vesk
{
namespace
{

[[noreturn]] void Refuse(const char* message, std::source_location where = std::source_location::current())
{
  throw itk::ImageFileReaderException(where.file_name(), where.line(), message, "Unknown");
}

ArVesselTree ReadTree(const std::string& fileName)
{
  if (fileName.empty())
    Refuse("Sorry, the filename of the vessel tree to be read is empty!");
  ClassicStream<std::ifstream> file(fileName);
  if (!file.is_open() || std::filesystem::is_directory(fileName))
    Refuse("Sorry, the requested vessel tree file could not be opened!");

  try
  {
    if (ArVesselTree tree; file >> tree)
      return tree;
  }
  catch (const std::exception& error)
  {
    Refuse(error.what());
  }
  Refuse("Sorry, an error occurred while reading the requested vessel tree file!");
}

} // namespace

bool VesselTreeFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string&)
{
  return HasExtension(fileName, ".ves");
}

void VesselTreeFileReader::GenerateOutputInformation()
{
  m_Cache = ReadTree(m_FileName);
  m_CacheTime.Modified();
  GetOutput()->InitializeGeometry(m_Cache);
}

void VesselTreeFileReader::GenerateData()
{
  if (m_CacheTime < GetMTime())
  {
    GenerateOutputInformation();
    itkWarningMacro("Cache regenerated!");
  }
  GetOutput()->SetTree(m_Cache);
}

} // namespace vesk
