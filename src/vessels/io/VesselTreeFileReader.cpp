#include "vessels/io/VesselTreeFileReader.h"

#include "platform/common/Numbers.h"
#include "platform/io/FileErrors.h"

#include <filesystem>
#include <fstream>

namespace vesk
{
namespace
{

/// One damaged mark or point count can end a tree early, and what has been read by then looks whole. The tree's
/// closing brace is the last word of a file.
bool HasTextBeyondItsTree(std::istream& file)
{
  return !(file >> std::ws).eof();
}

ArVesselTree ReadTree(const std::string& fileName)
{
  if (fileName.empty())
    ThrowReaderError("Sorry, the filename of the vessel tree to be read is empty!");
  ClassicStream<std::ifstream> file(fileName);
  if (!file.is_open() || std::filesystem::is_directory(fileName))
    ThrowReaderError("Sorry, the requested vessel tree file could not be opened!");

  try
  {
    if (ArVesselTree tree; file >> tree && !HasTextBeyondItsTree(file))
      return tree;
  }
  catch (const std::exception& error)
  {
    ThrowReaderError(error.what());
  }
  ThrowReaderError("Sorry, an error occurred while reading the requested vessel tree file!");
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
