#include "formats/contour/ContourFileReader.h"

#include "formats/XmlValues.h"

#include <iostream>

namespace vesk
{
namespace
{

constexpr float kDefaultWidth = 3;

} // namespace

bool ContourFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string&)
{
  TiXmlDocument document;
  if (!HasExtension(fileName, ".vtc") || !LoadXmlOrComplain(document, fileName))
    return false;

  const TiXmlElement* version = document.FirstChildElement("Version");
  if (version)
    ReadFileVersion(version, "Contour", fileName);
  return version != nullptr;
}

void ContourFileReader::GenerateData()
{
  DropContour();

  TiXmlDocument document;
  try
  {
    LoadXml(document, m_FileName);
  }
  catch (const itk::ExceptionObject&)
  {
    return;
  }

  const int version = ReadFileVersion(document.FirstChildElement("Version"), "Contour", m_FileName);
  if (const TiXmlElement* contour = document.FirstChildElement("Contour"))
    ReadContour(*contour, version);
}

void ContourFileReader::ReadContour(const TiXmlElement& element, int version)
{
  if (version == kFirstFileVersion)
    ReadContourV1(element);
}

void ContourFileReader::ReadContourV1(const TiXmlElement& element)
{
  bool isBroken = false;
  const auto number = [&](const TiXmlElement& holder, const char* name, float fallback = 0) {
    const std::optional<float> value = FiniteAttribute<float>(holder, name);
    isBroken |= !value;
    return value.value_or(fallback);
  };

  m_Contour = Contour::New();
  for (const TiXmlElement* point : ChildElements(element, "Point"))
    m_Contour->AddVertex(MakePoint(number(*point, "x"), number(*point, "y"), number(*point, "z")));
  m_Contour->SetClosed(FlagAttribute(element, "closed"));
  m_Contour->SetSelected(FlagAttribute(element, "selected"));
  m_Contour->SetWidth(number(element, "width", kDefaultWidth));

  if (isBroken)
  {
    std::cerr << "There were some errors while reading " << m_FileName
              << ". Might be that the contour is broken now. Good luck." << std::endl;
    return;
  }
  SetNumberOfRequiredOutputs(1);
  SetNthOutput(0, m_Contour);
  // Or a filter further down would have the file read again.
  m_Contour->DataHasBeenGenerated();
}

void ContourFileReader::DropContour()
{
  // ITK neither clears an output that is no longer required, nor disconnects the first one when it goes.
  if (m_Contour)
    m_Contour->DisconnectPipeline();
  SetNumberOfRequiredOutputs(0);
  SetNumberOfIndexedOutputs(0);
  m_Contour = nullptr;
}

} // namespace vesk
