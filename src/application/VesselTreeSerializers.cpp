#include "application/VesselTreeSerializers.h"

#include "platform/common/Log.h"
#include "platform/common/Xml.h"
#include "vessels/data/VesselTreeData.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"
#include "vessels/io/VesselTreeFileWriter.h"

#include <algorithm>
#include <memory>

namespace vesk
{
namespace
{

using Table = VesselTreeLookupTable;
using RGBA = Table::RGBA;

const RegisterAtLoad<VesselTreeDataSerializerFactory, VesselTreeLookupTablePropertySerializerFactory,
                     VesselTreeLookupTablePropertyDeserializerFactory>
  kFactories;

/// A list may leave that many entries unnamed. Without a limit, a file could ask for any amount of memory.
constexpr int kMostGaps = 1024;

/// A child of the table's element, and the value of the table that it holds.
template <class TValue>
struct Field
{
  const char* element;
  TValue (Table::*get)() const;
  void (Table::*set)(const TValue&);
};

constexpr Field<RGBA> kColors[] = {{"ColorForActive", &Table::GetColorForActive, &Table::SetColorForActive},
                                   {"ColorForInvisible", &Table::GetColorForInvisible, &Table::SetColorForInvisible},
                                   {"ColorForUnknown", &Table::GetColorForUnknown, &Table::SetColorForUnknown}};

constexpr Field<Table::ColorVector> kLists[] = {
  {"ColorByType", &Table::GetColorByType, &Table::SetColorByType},
  {"ColorBySegment", &Table::GetColorBySegment, &Table::SetColorBySegment},
  {"ColorByResectionStatus", &Table::GetColorByResectionStatus, &Table::SetColorByResectionStatus}};

constexpr std::pair<const char*, double RGBA::*> kComponents[] = {
  {"r", &RGBA::red}, {"g", &RGBA::green}, {"b", &RGBA::blue}, {"a", &RGBA::alpha}};

void WriteColor(const RGBA& color, TiXmlElement& element)
{
  for (const auto& [attribute, component] : kComponents)
    element.SetAttribute(attribute, FormatSignificant(color.*component).c_str());
}

void WriteList(const Table::ColorVector& colors, TiXmlElement& element)
{
  SetNumberAttribute(element, "size", colors.size());
  for (std::size_t index = 0; index < colors.size(); ++index)
  {
    TiXmlElement& entry = AddElement(element, "rgba");
    WriteColor(colors[index], entry);
    SetNumberAttribute(entry, "index", index);
  }
}

std::optional<RGBA> ReadColor(const TiXmlElement& element)
{
  RGBA color;
  for (const auto& [attribute, component] : kComponents)
  {
    const std::optional<double> value = NumberAttribute<double>(element, attribute);
    if (!value)
      return std::nullopt;
    color.*component = *value;
  }
  return color;
}

std::optional<Table::ColorVector> ReadList(const TiXmlElement& element)
{
  const auto entries = ChildElements(element, "rgba");
  const std::optional<int> size = NumberAttribute<int>(element, "size");
  if (!size || *size < 0 || *size > std::ssize(entries) + kMostGaps)
    return std::nullopt;

  Table::ColorVector colors(*size, RGBA{0, 0, 0, 0});
  for (const TiXmlElement* entry : entries)
  {
    const std::optional<RGBA> color = ReadColor(*entry);
    const std::optional<int> index = NumberAttribute<int>(*entry, "index");
    if (!color || !index)
      return std::nullopt;
    colors.at(*index) = *color;
  }
  return colors;
}

/// False when one of the fields is missing or incomplete.
template <class TFields, class TRead>
bool ReadFields(const TiXmlElement& parent, const TFields& fields, TRead read, Table& table)
{
  for (const auto& field : fields)
  {
    const TiXmlElement* element = parent.FirstChildElement(field.element);
    const auto value = element ? read(*element) : std::nullopt;
    if (!value)
      return false;
    (table.*field.set)(*value);
  }
  return true;
}

} // namespace

std::string VesselTreeDataSerializer::Serialize()
{
  const void* address = m_Data.GetPointer();
  const auto* tree = dynamic_cast<const VesselTreeData*>(m_Data.GetPointer());
  if (!tree)
  {
    VESK_ERROR << " Object at " << address << " is not an vesk::VesselTreeData. Cannot serialize as VesselTreeData.";
    return "";
  }

  std::string fileName = GetUniqueFilenameInWorkingDirectory() + '_' + m_FilenameHint + ".ves";
  std::ranges::replace(fileName, '/', '_');
  const std::string fullName = (std::filesystem::path(m_WorkingDirectory) / fileName).string();
  try
  {
    const auto writer = VesselTreeFileWriter::New();
    writer->SetFileName(fullName);
    writer->SetInput(tree);
    writer->Write();
    return writer->GetSuccess() ? fileName : "";
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << " Error serializing object at " << address << " to " << fullName << ": " << error.what();
    return "";
  }
}

TiXmlElement* VesselTreeLookupTablePropertySerializer::Serialize()
{
  const auto* property = dynamic_cast<const VesselTreeLookupTableProperty*>(m_Property.GetPointer());
  const Table* table = property ? property->GetLookupTable() : nullptr;
  if (!table)
    return nullptr;

  auto element = std::make_unique<TiXmlElement>("VesselTreeLookupTable");
  for (const auto& field : kColors)
    WriteColor((table->*field.get)(), AddElement(*element, field.element));
  for (const auto& field : kLists)
    WriteList((table->*field.get)(), AddElement(*element, field.element));
  return element.release();
}

BaseProperty::Pointer VesselTreeLookupTablePropertyDeserializer::Deserialize(const TiXmlElement* element)
{
  const auto table = Table::New();
  if (!element || !ReadFields(*element, kColors, ReadColor, *table) || !ReadFields(*element, kLists, ReadList, *table))
    return nullptr;
  return VesselTreeLookupTableProperty::New(table).GetPointer();
}

} // namespace vesk
