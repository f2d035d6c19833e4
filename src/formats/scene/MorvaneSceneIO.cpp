#include "formats/scene/MorvaneSceneIO.h"

#include "formats/XmlValues.h"
#include "formats/scene/MorvaneSceneReader.h"

#include <iostream>
#include <source_location>

namespace vesk
{
namespace
{

void Complain(std::string_view text, std::source_location where = std::source_location::current())
{
  std::cerr << where.file_name() << " l. " << where.line() << ": " << text << std::endl;
}

} // namespace

bool MorvaneSceneIO::LoadScene(DataStorage* storage, const std::string& fileName, const std::string& workingDirectory)
{
  if (fileName.empty())
  {
    Complain("No filename given. Not possible to load scene.");
    return false;
  }

  const std::string directory = workingDirectory.empty() ? "." : workingDirectory;
  const std::string path = directory + '/' + fileName;
  TiXmlDocument document;
  if (!LoadXmlOrComplain(document, path))
    return false;

  m_LoadedNodes.clear();
  const TiXmlElement* versionElement = document.FirstChildElement("Version");
  const int version = versionElement ? ReadFileVersion(versionElement, "Scene", path) : kFirstFileVersion;
  if (version != kFirstFileVersion)
  {
    Complain(VESK_TEXT("Version of scene file (" << version << ") not supported."));
    return false;
  }

  MorvaneSceneReaderV1::New()->LoadScene(document, storage, directory, m_LoadedNodes);
  return true;
}

} // namespace vesk
