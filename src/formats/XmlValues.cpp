#include "formats/XmlValues.h"

#include <itkMacro.h>

#include <iostream>

namespace vesk
{

std::string TextAttribute(const TiXmlElement& element, const char* name)
{
  const char* text = element.Attribute(name);
  return text ? text : "";
}

bool FlagAttribute(const TiXmlElement& element, const char* name)
{
  return TextAttribute(element, name) == "true";
}

void SetDecimalAttribute(TiXmlElement& element, const char* name, double value)
{
  // Adding zero turns -0 into 0.
  element.SetAttribute(name, FormatSignificant(value + 0.0).c_str());
}

bool LoadXmlOrComplain(TiXmlDocument& document, const std::string& fileName)
{
  try
  {
    LoadXml(document, fileName);
    return true;
  }
  catch (const itk::ExceptionObject&)
  {
    std::cerr << "Could not open/read/parse " << fileName << std::endl;
    return false;
  }
}

int ReadFileVersion(const TiXmlElement* version, std::string_view kind, const std::string& fileName)
{
  if (const auto number = version ? NumberAttribute<int>(*version, "FileVersion") : std::nullopt)
    return *number;
  std::cerr << kind << " file " << fileName << " does not contain version information! Trying version 1 format."
            << std::endl;
  return kFirstFileVersion;
}

} // namespace vesk
