#include "formats/scene/MorvaneSceneFileReader.h"

#include "formats/scene/MorvaneSceneIO.h"

#include <itksys/SystemTools.hxx>

#include <iostream>

namespace vesk
{

bool MorvaneSceneFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string&)
{
  return HasExtension(fileName, ".mvs");
}

void MorvaneSceneFileReader::GenerateData()
{
  m_Success = false;
  if (!m_DataStorage)
    throw std::logic_error("Always initialize MorvaneSceneFileReader with a DataStorage");

  std::string directory, file;
  if (!itksys::SystemTools::SplitProgramPath(m_FileName, directory, file))
    std::cerr << "Problem with itksys::SystemTools::SplitProgramPath() in " << __FILE__ << " l. " << __LINE__
              << std::endl;
  // The split drops the root directory, and an empty one stands for the current.
  if (directory.empty() && m_FileName.starts_with('/'))
    directory = '/';

  m_Success = MorvaneSceneIO::New()->LoadScene(m_DataStorage, file, directory);
}

} // namespace vesk
