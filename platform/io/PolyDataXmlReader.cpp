#include "platform/io/PolyDataXmlReader.h"

#include "platform/common/Numbers.h"

#include <vtkBase64InputStream.h>
#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace vesk
{
namespace
{

// Sizes are doubles here, because their sums and products must not wrap round.

constexpr double kTooMany = std::numeric_limits<double>::infinity();

/// A value takes at least one bit, and zlib shrinks nothing by much more than this factor.
constexpr double kMostValuesPerByte = 8;
constexpr double kBestCompression = 1000;

constexpr const char* kCellCounts[] = {"NumberOfVerts", "NumberOfLines", "NumberOfStrips", "NumberOfPolys"};

std::string_view TextOf(vtkXMLDataElement& element, const char* attribute)
{
  const char* text = element.GetAttribute(attribute);
  return text ? text : "";
}

bool IsNamed(vtkXMLDataElement& element, std::string_view name)
{
  return element.GetName() == name;
}

/// Too many when the attribute is no count, or none that VTK reads as it is written.
double CountOf(vtkXMLDataElement& element, const char* attribute, double whenMissing = 0)
{
  if (!element.GetAttribute(attribute))
    return whenMissing;
  const std::optional<int> count = ParseNumber<int>(TextOf(element, attribute));
  return count && *count >= 0 ? *count : kTooMany;
}

/// The element and all below it. The walk is no recursion, because a file chooses the depth.
std::vector<vtkXMLDataElement*> ElementsFrom(vtkXMLDataElement& root)
{
  std::vector elements{&root};
  for (std::size_t next = 0; next < elements.size(); ++next)
    for (int i = 0; i < elements[next]->GetNumberOfNestedElements(); ++i)
      elements.push_back(elements[next]->GetNestedElement(i));
  return elements;
}

double CellsOf(vtkXMLDataElement& piece)
{
  double cells = 0;
  for (const char* attribute : kCellCounts)
    cells += CountOf(piece, attribute);
  return cells;
}

bool IsChildOf(vtkXMLDataElement& element, std::string_view parent)
{
  return element.GetParent() && IsNamed(*element.GetParent(), parent);
}

/// How many values VTK makes room for on the word of the document's attributes. It gives every array the length of all
/// pieces together, so each array counts with its share of that.
double AnnouncedValues(const std::vector<vtkXMLDataElement*>& elements)
{
  double pieces = 0, points = 0, cells = 0;
  for (vtkXMLDataElement* element : elements)
    if (IsNamed(*element, "Piece"))
    {
      pieces += 1;
      points += CountOf(*element, "NumberOfPoints");
      cells += CellsOf(*element);
    }

  double values = points + cells;
  for (vtkXMLDataElement* element : elements)
  {
    double tuples = std::max(CountOf(*element, "NumberOfTuples"), 1.0);
    if (IsChildOf(*element, "Points") || IsChildOf(*element, "PointData"))
      tuples += points / pieces;
    else if (IsChildOf(*element, "CellData"))
      tuples += cells / pieces;
    values += tuples * CountOf(*element, "NumberOfComponents", 1) + CountOf(*element, "length");
  }
  return values;
}

/// VTK uses the array for such a field without looking whether it could make one.
bool IsFieldOfUnknownType(vtkXMLDataElement* element)
{
  int type = 0;
  return IsChildOf(*element, "FieldData") && !element->GetWordTypeAttribute("type", type);
}

/// The words in front of a binary array. Without compression that is the number of its bytes; with it, the number of
/// its blocks, the size of a full one and of the last one, and then each block's compressed size.
class ArrayHeader
{
public:
  ArrayHeader(vtkXMLDataParser& parser, std::istream& document, vtkXMLDataElement& array)
    : m_WordBytes(TextOf(*parser.GetRootElement(), "header_type") == "UInt64" ? 8 : 4),
      m_IsBigEndian(TextOf(*parser.GetRootElement(), "byte_order") == "BigEndian")
  {
    document.clear();
    if (vtkTypeInt64 offset = 0; array.GetAttribute("offset"))
    {
      array.GetScalarAttribute("offset", offset);
      document.seekg(parser.GetAppendedDataPosition()).seekg(offset, std::ios::cur);
      vtkXMLDataElement* appended = parser.GetRootElement()->FindNestedElementWithName("AppendedData");
      if (appended && TextOf(*appended, "encoding") == "raw")
        m_Words = vtkSmartPointer<vtkInputStream>::New();
    }
    else
      document.seekg(array.GetXMLByteIndex()).ignore(std::numeric_limits<std::streamsize>::max(), '>') >> std::ws;
    m_Words->SetStream(&document);
    m_Words->StartReading();
  }

  /// VTK reads as many bytes as the array's attributes ask for, whatever the header says.
  bool AnnouncesAtMost(double bytes) { return NextWord() <= bytes; }

  bool IsWithin(double compressedBytes, double bytes)
  {
    const double blocks = NextWord(), fullBlock = NextWord(), lastBlock = NextWord();
    if (blocks == 0)
      return lastBlock == 0;
    if (blocks > compressedBytes || fullBlock == 0 || lastBlock > fullBlock)
      return false;
    for (double block = 0; block < blocks && compressedBytes >= 0; ++block)
      compressedBytes -= NextWord();
    return compressedBytes >= 0 && (blocks - 1) * fullBlock + (lastBlock > 0 ? lastBlock : fullBlock) <= bytes;
  }

private:
  double NextWord()
  {
    std::array<unsigned char, 8> bytes{};
    if (m_Words->Read(bytes.data(), m_WordBytes) < m_WordBytes)
      return kTooMany;
    double word = 0;
    for (std::size_t i = 0; i < m_WordBytes; ++i)
      word = 256 * word + bytes[m_IsBigEndian ? i : m_WordBytes - 1 - i];
    return word;
  }

  std::size_t m_WordBytes;
  bool m_IsBigEndian;
  vtkSmartPointer<vtkInputStream> m_Words = vtkSmartPointer<vtkBase64InputStream>::New();
};

} // namespace

vtkStandardNewMacro(PolyDataXmlReader);

void PolyDataXmlReader::SetDocument(std::istream& document)
{
  m_Document = &document;
  m_Bytes = static_cast<double>(document.seekg(0, std::ios::end).tellg());
  ReadFromInputStringOn();
}

int PolyDataXmlReader::OpenVTKString()
{
  m_Document->clear();
  Stream = &m_Document->seekg(0);
  return 1;
}

int PolyDataXmlReader::ReadVTKFile(vtkXMLDataElement* root)
{
  m_MostValues = m_Bytes * (root->GetAttribute("compressor") ? kBestCompression : kMostValuesPerByte);
  const std::vector<vtkXMLDataElement*> elements = ElementsFrom(*root);
  if (AnnouncedValues(elements) <= m_MostValues && std::ranges::none_of(elements, IsFieldOfUnknownType))
    return Superclass::ReadVTKFile(root);
  vtkErrorMacro("The document announces more values than it can hold, or has a field of an unknown type.");
  return 0;
}

void PolyDataXmlReader::ReadXMLData()
{
  Superclass::ReadXMLData();
  // For some arrays VTK only sets this flag, and hands out an empty surface.
  if (DataError)
    vtkErrorMacro("An array of the document is damaged or cut short.");
}

int PolyDataXmlReader::ReadArrayValues(vtkXMLDataElement* element, vtkIdType arrayIndex, vtkAbstractArray* array,
                                       vtkIdType startIndex, vtkIdType count, FieldType type)
{
  // VTK refuses this too, but then leaks the array.
  if (arrayIndex + count > array->GetNumberOfValues())
    return 0;
  const bool isBinary = element->GetAttribute("offset") || TextOf(*element, "format") == "binary";
  if (XMLParser->GetCompressor() && isBinary &&
      !ArrayHeader(*XMLParser, *m_Document, *element).IsWithin(m_Bytes, m_Bytes * kBestCompression))
    return 0;
  if (!XMLParser->GetCompressor() && isBinary)
  {
    // The stream's state tells VTK whether an earlier array was cut short, so the look ahead leaves it as it was.
    const std::ios::iostate state = m_Document->rdstate();
    m_Document->clear();
    const std::streampos position = m_Document->tellg();
    const bool fits = ArrayHeader(*XMLParser, *m_Document, *element).AnnouncesAtMost(m_Bytes);
    m_Document->clear();
    m_Document->seekg(position);
    m_Document->setstate(state);
    if (!fits)
      return 0;
  }
  if (!Superclass::ReadArrayValues(element, arrayIndex, array, startIndex, count, type))
    return 0;

  // The last offset is the number of point ids for which VTK makes room next.
  auto* offsets = TextOf(*element, "Name") == "offsets" ? vtkDataArray::SafeDownCast(array) : nullptr;
  const bool endsCells = offsets && count > 0 && !IsChildOf(*element, "PointData") &&
                         !IsChildOf(*element, "CellData") && !IsChildOf(*element, "FieldData");
  return !endsCells || offsets->GetComponent(offsets->GetNumberOfTuples() - 1, 0) <= m_MostValues;
}

} // namespace vesk
