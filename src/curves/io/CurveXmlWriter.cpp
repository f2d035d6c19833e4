#include "curves/io/CurveXmlWriter.h"

#include "platform/common/Numbers.h"

namespace vesk
{
namespace
{

constexpr int kSignificantDigits = 10;
constexpr int kBlanksPerLevel = 2;

} // namespace

CurveXmlWriter::Attribute::Attribute(const char* name, const std::vector<float>& values) : name(name)
{
  for (const float value : values)
    text += (text.empty() ? "" : " ") + FormatSignificant(value, kSignificantDigits);
}

CurveXmlWriter::Attributes CurveXmlWriter::Coordinates(const itk::FixedArray<float, 3>& point)
{
  return {
    {CurveXmlNames::ATTRIB_X, point[0]}, {CurveXmlNames::ATTRIB_Y, point[1]}, {CurveXmlNames::ATTRIB_Z, point[2]}};
}

void CurveXmlWriter::WriteStartElement(const char* name, const Attributes& attributes)
{
  WriteOpenStartElement(name, attributes);
  m_Text += '>';
  m_OpenElements.push_back(name);
}

void CurveXmlWriter::WriteEndElement()
{
  const char* name = m_OpenElements.back();
  m_OpenElements.pop_back();
  WriteIndent();
  m_Text.append("</").append(name).append(">");
}

void CurveXmlWriter::WriteDataElement(const char* name, const Attributes& attributes)
{
  WriteOpenStartElement(name, attributes);
  m_Text += "/>";
}

void CurveXmlWriter::WriteIndent()
{
  m_Text.append("\n").append(kBlanksPerLevel * m_OpenElements.size(), ' ');
}

void CurveXmlWriter::WriteOpenStartElement(const char* name, const Attributes& attributes)
{
  WriteIndent();
  m_Text.append("<").append(name);
  for (const Attribute& attribute : attributes)
    m_Text.append(" ").append(attribute.name).append("=\"").append(attribute.text).append("\"");
}

} // namespace vesk
