#include "formats/scene/SceneProperties.h"

#include "formats/XmlValues.h"
#include "platform/common/Log.h"
#include "platform/data/Properties.h"
#include "vessels/data/ResectionProposalDescriptorProperty.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"

#include <vtkLookupTable.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace vesk
{
namespace
{

/// One attribute could otherwise ask for gigabytes.
constexpr int kMostTableColors = 1 << 24;

constexpr const char* kRangeNames[] = {"min", "max"};
constexpr const char* kWindowNames[] = {"level", "window"};

struct TableRange
{
  const char* name;
  void (vtkLookupTable::*set)(double, double);
  bool isFraction; ///< of a colour component
};

constexpr TableRange kTableRanges[] = {
  {"HueRange", &vtkLookupTable::SetHueRange, true},
  {"ValueRange", &vtkLookupTable::SetValueRange, true},
  {"SaturationRange", &vtkLookupTable::SetSaturationRange, true},
  {"AlphaRange", &vtkLookupTable::SetAlphaRange, true},
  {"TableRange", &vtkLookupTable::SetTableRange, false},
};

const std::map<std::string, int> kResectionTypes = {
  {"Resected", VesselProperties::kToBeResected},
  {"ToBeResected", VesselProperties::kToBeResected},
  {"NotResected", VesselProperties::kNotToBeResected},
  {"NotToBeResected", VesselProperties::kNotToBeResected},
  {"Unclear", VesselProperties::kAreaAtRisk},
  {"AreaAtRisk", VesselProperties::kAreaAtRisk},
  {"UndefinedResectionStatus", VesselProperties::kUndefinedResectionStatus},
};

template <class T>
BaseProperty::Pointer PropertyOf(const std::optional<T>& value)
{
  return value ? GenericProperty<T>::New(*value) : nullptr;
}

std::optional<Vector3D> ReadVector(const TiXmlElement& element)
{
  const auto xyz = FiniteAttributes<float>(&element, {"x", "y", "z"});
  return xyz ? std::optional(Vector3D(xyz->data())) : std::nullopt;
}

std::optional<Color> ReadColor(const TiXmlElement* element)
{
  const auto rgb = FiniteAttributes<float>(element, {"R", "G", "B"});
  return rgb ? std::optional(std::make_from_tuple<Color>(*rgb)) : std::nullopt;
}

std::optional<LevelWindow> ReadLevelWindow(const TiXmlElement& element)
{
  const auto current = FiniteAttributes<float>(element.FirstChildElement("CurrentSettings"), kWindowNames);
  const auto defaults = FiniteAttributes<float>(element.FirstChildElement("DefaultSettings"), kWindowNames);
  const auto range = FiniteAttributes<float>(element.FirstChildElement("CurrentRange"), kRangeNames);
  // The format demands it, but a level window has no use for it.
  const auto defaultRange = FiniteAttributes<float>(element.FirstChildElement("DefaultRange"), kRangeNames);
  if (!current || !defaults || !range || !defaultRange)
    return std::nullopt;

  return LevelWindow{.level = current->front(),
                     .window = current->back(),
                     .defaultLevel = defaults->front(),
                     .defaultWindow = defaults->back(),
                     .rangeMin = range->front(),
                     .rangeMax = range->back(),
                     .fixed = FlagAttribute(element, "fixed")};
}

bool ReadTableSettings(const TiXmlElement& element, vtkLookupTable& table)
{
  const int colors = NumberAttribute<int>(element, "NumberOfColors").value_or(table.GetNumberOfTableValues());
  const int scale = NumberAttribute<int>(element, "Scale").value_or(table.GetScale());
  const int ramp = NumberAttribute<int>(element, "Ramp").value_or(table.GetRamp());
  // VTK keeps its old scale, with a line on its error output, for one that it does not know.
  if (colors < 1 || colors > kMostTableColors || (scale != VTK_SCALE_LINEAR && scale != VTK_SCALE_LOG10) ||
      ramp < VTK_RAMP_LINEAR || ramp > VTK_RAMP_SQRT)
    return false;

  table.SetNumberOfTableValues(colors);
  table.SetScale(scale);
  table.SetRamp(ramp);
  return true;
}

/// VTK turns a colour component into a byte without clamping it, so that 1.5 comes out as 0.5 and -1 as 0.
template <std::size_t N>
bool AreFractions(const std::array<double, N>& values)
{
  return std::ranges::all_of(values, [](double value) { return value >= 0 && value <= 1; });
}

/// VTK keeps its old table range, with no more than a line on its error output, when it cannot map the new one.
bool IsMappable(const std::array<double, 2>& range, vtkLookupTable& table)
{
  const bool isLogarithmic = table.GetScale() == VTK_SCALE_LOG10;
  return range[0] <= range[1] && !(isLogarithmic && range[0] < 0 && range[1] > 0);
}

bool ReadTableRanges(const TiXmlElement& element, vtkLookupTable& table)
{
  for (const auto& [name, setRange, isFraction] : kTableRanges)
  {
    const TiXmlElement* child = element.FirstChildElement(name);
    if (!child)
      continue;
    const auto range = FiniteAttributes<double>(child, kRangeNames);
    if (!range || !(isFraction ? AreFractions(*range) : IsMappable(*range, table)))
      return false;
    (table.*setRange)(range->front(), range->back());
  }
  return true;
}

bool ReadTableColors(const TiXmlElement& element, vtkLookupTable& table)
{
  // Once a colour has been set, VTK no longer fills in the others.
  table.ForceBuild();

  const TiXmlElement* colors = element.FirstChildElement("Table");
  if (!colors)
    return true;
  vtkIdType index = 0;
  for (const TiXmlElement* color : ChildElements(*colors, "RgbaColor"))
  {
    const auto rgba = FiniteAttributes<double>(color, {"R", "G", "B", "A"});
    if (!rgba || !AreFractions(*rgba))
      return false;
    if (index < table.GetNumberOfTableValues())
      table.SetTableValue(index++, rgba->data());
  }
  return true;
}

BaseProperty::Pointer ReadLookupTable(const TiXmlElement& element)
{
  const auto table = LookupTable::New();
  vtkLookupTable& content = *table->GetVtkLookupTable();
  if (!ReadTableSettings(element, content) || !ReadTableRanges(element, content) || !ReadTableColors(element, content))
    return nullptr;
  return LookupTableProperty::New(table);
}

std::optional<ResectionProposalDescriptorProperty::LabelDescriptor> ReadLabelDescriptor(const TiXmlElement& element)
{
  const std::string name = TextAttribute(element, "Name");
  const auto refuse = [&] {
    VESK_PRINT << " Error in reading ResectionProposalDescriptorProperty, LabelDescriptor " << name;
    return std::nullopt;
  };

  const auto type = kResectionTypes.find(TextAttribute(element, "ResectionType"));
  if (type == kResectionTypes.end())
    return refuse();

  const auto volume = FiniteAttribute<float>(element, "Volume");
  const auto surface = NumberAttribute<int>(element, "SurfaceOutputIndex");
  if (!volume || !surface)
    return std::nullopt;
  if (*surface < 0)
    return refuse();

  const auto color = ReadColor(element.FirstChildElement());
  if (!color)
    return std::nullopt;
  return {
    {.name = name, .resectionType = type->second, .volume = *volume, .color = *color, .surfaceOutputIndex = *surface}};
}

BaseProperty::Pointer ReadResectionProposal(const TiXmlElement& element)
{
  const auto proposal = ResectionProposalDescriptorProperty::New();
  proposal->SetResectionProposalName(element.Attribute("ResectionProposalName"));
  for (const TiXmlElement* child : ChildElements(element, "LabelDescriptor"))
    if (const auto label = NumberAttribute<int>(*child, "Label"))
      if (const auto descriptor = ReadLabelDescriptor(*child))
        proposal->AddLabelDescriptor(*label, *descriptor);
  return proposal;
}

} // namespace

BaseProperty::Pointer ReadSceneProperty(std::string_view type, const TiXmlElement& element)
{
  if (type == "BoolProperty")
    return BoolProperty::New(FlagAttribute(element, "value"));
  if (type == "StringProperty")
    return StringProperty::New(TextAttribute(element, "value"));
  if (type == "IntProperty")
    return PropertyOf(NumberAttribute<int>(element, "value"));
  if (type == "FloatProperty")
    return PropertyOf(FiniteAttribute<float>(element, "value"));
  if (type == "DoubleProperty")
    return PropertyOf(FiniteAttribute<double>(element, "value"));
  if (type == "Vector3DProperty")
    return PropertyOf(ReadVector(element));
  if (type == "ColorProperty")
    return PropertyOf(ReadColor(&element));
  if (type == "LevelWindowProperty")
    return PropertyOf(ReadLevelWindow(element));
  if (type == "LookupTableProperty")
    return ReadLookupTable(element);
  if (type == "VesselTreeLookupTableProperty")
    return VesselTreeLookupTableProperty::New(VesselTreeLookupTable::New());
  if (type == "GroupTagProperty")
    return GroupTagProperty::New();
  if (type == "ResectionProposalDescriptorProperty")
    return ReadResectionProposal(element);
  // Scenes also hold a "VtkScalarModeProperty", which nothing here has a use for.
  return nullptr;
}

} // namespace vesk
