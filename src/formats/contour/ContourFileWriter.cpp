#include "formats/contour/ContourFileWriter.h"

#include "formats/XmlValues.h"
#include "platform/common/Error.h"
#include "platform/data/DataNode.h"

namespace vesk
{
namespace
{

void AddHeader(TiXmlDocument& document)
{
  document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
  TiXmlElement& version = AddElement(document, "Version");
  version.SetAttribute("Writer", "Vantor");
  version.SetAttribute("CVSRevision", "$Revision: 13057 $");
  SetNumberAttribute(version, "FileVersion", kFirstFileVersion);
}

/// The reader takes "nan" for damage, so such a file would replace a good one and never open again.
void SetFiniteAttribute(TiXmlElement& element, const char* name, double value)
{
  if (!std::isfinite(static_cast<float>(value)))
    VESK_THROW_FROM("ContourFileWriter", "The contour has a number that is not finite.");
  SetDecimalAttribute(element, name, value);
}

void AddContour(TiXmlDocument& document, const Contour& contour)
{
  TiXmlElement& element = AddElement(document, "Contour");
  element.SetAttribute("closed", contour.GetClosed() ? "true" : "false");
  element.SetAttribute("selected", contour.GetSelected() ? "true" : "false");
  SetFiniteAttribute(element, "width", contour.GetWidth());

  for (const Point3D& vertex : contour.GetVertices())
  {
    // The file has no place for a geometry.
    const Point3D world = contour.GetGeometry()->IndexToWorld(vertex);
    TiXmlElement& point = AddElement(element, "Point");
    SetFiniteAttribute(point, "x", world[0]);
    SetFiniteAttribute(point, "y", world[1]);
    SetFiniteAttribute(point, "z", world[2]);
  }
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
  const std::size_t first = name.find(extension);
  return first != name.npos && first + extension.size() == name.size() ? name : name + extension;
}

} // namespace

bool ContourFileWriter::CanWriteDataType(DataNode* node)
{
  return Superclass::CanWriteDataType(node) && node->GetDataAs<Contour>();
}

void ContourFileWriter::GenerateData()
{
  m_Success = false;
  if (m_FileName.empty())
  {
    itkWarningMacro("Sorry, filename has not been set!");
    return;
  }

  TiXmlDocument document;
  AddHeader(document);
  AddContour(document, *GetInput());
  try
  {
    SaveXml(document, WithExtension(m_FileName, GetFileExtension()));
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_THROW("File location not writeable. " << MessageOf(error));
  }
  m_Success = true;
}

} // namespace vesk
