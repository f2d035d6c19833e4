#include "vessels/data/VesselTreeLookupTable.h"

#include <algorithm>

namespace vesk
{
namespace
{

using RGBA = VesselTreeLookupTable::RGBA;
using Codes = VesselProperties;

constexpr RGBA kYellow{1, 1, 0};
constexpr RGBA kWhite{1, 1, 1};
constexpr RGBA kTransparent{0, 0, 0, 0};

constexpr RGBA kTypeColors[Codes::kNumberOfTypes] = {
  {0.6, 0.6, 0.6}, {0.2, 0.54, 1.0}, {0.5, 0.09, 0.72}, {0.66, 0.0, 0.0}, {0.34, 0.5, 0.09}};

struct CodeRange
{
  int first = 0;
  int last = -1;
};

/// What a material list offers after the undefined type. The full list has no vessel type.
struct MaterialList
{
  std::optional<Codes::NType> vesselType;
  CodeRange types;
  CodeRange segments{};
  CodeRange statuses{};
};

constexpr MaterialList kMaterialLists[] = {
  {std::nullopt,
   {Codes::kHepaticVein, Codes::kBileDuct},
   {Codes::kFirstPortalSegment, Codes::kLastHepaticSegment},
   {Codes::kUndefinedResectionStatus, Codes::kAreaAtRisk}},
  {Codes::kHepaticVein,
   {Codes::kHepaticVein, Codes::kHepaticVein},
   {Codes::kFirstHepaticSegment, Codes::kLastHepaticSegment}},
  {Codes::kPortalVein,
   {Codes::kPortalVein, Codes::kPortalVein},
   {Codes::kFirstPortalSegment, Codes::kWholeLiverSegment - 1}},
  {Codes::kArtery, {Codes::kArtery, Codes::kArtery}},
  {Codes::kBileDuct, {Codes::kBileDuct, Codes::kBileDuct}},
};

const MaterialList* FindList(std::optional<Codes::NType> type)
{
  const auto* list = std::ranges::find(kMaterialLists, type, &MaterialList::vesselType);
  return list == std::end(kMaterialLists) ? nullptr : list;
}

Material::Pointer MakeMaterial(const Material* model, const RGBA& color, const std::string& name)
{
  return Material::New(model, static_cast<float>(color.red), static_cast<float>(color.green),
                       static_cast<float>(color.blue), static_cast<float>(color.alpha), name);
}

void TakeColor(const Material& material, RGBA& color)
{
  // Materials are single precision: a component that was not edited keeps its digits.
  const auto take = [](float edited, double& stored) {
    if (edited != static_cast<float>(stored))
      stored = edited;
  };
  take(material.GetColor().red, color.red);
  take(material.GetColor().green, color.green);
  take(material.GetColor().blue, color.blue);
  take(material.GetOpacity(), color.alpha);
}

} // namespace

VesselTreeLookupTable::VesselTreeLookupTable()
{
  InitializeDefaultColors();
}

void VesselTreeLookupTable::InitializeDefaultColors()
{
  m_ColorForActive = kYellow;
  m_ColorForInvisible = kTransparent;
  m_ColorForUnknown = kWhite;
  m_ColorByType.assign(std::begin(kTypeColors), std::end(kTypeColors));

  const auto random = [this] { return GetRandomColor(); };
  m_ColorBySegment.assign(Codes::kLastHepaticSegment + 1, kWhite);
  std::generate(m_ColorBySegment.begin() + Codes::kUndefinedSegment, m_ColorBySegment.end(), random);
  m_ColorByResectionStatus.resize(Codes::kAreaAtRisk + 1);
  std::ranges::generate(m_ColorByResectionStatus, random);
  Modified();
}

RGBA VesselTreeLookupTable::GetRandomColor()
{
  return {GetRandomNumber(), GetRandomNumber(), GetRandomNumber()};
}

double VesselTreeLookupTable::GetRandomNumber()
{
  // Users know the segments by these colours, so the generator must never change.
  constexpr std::uint32_t kMultiplier = 214013;
  constexpr std::uint32_t kIncrement = 2531011;
  constexpr std::uint32_t kLargest = 0x7fff;
  m_RandomState = m_RandomState * kMultiplier + kIncrement;
  return static_cast<double>(m_RandomState >> 16 & kLargest) / kLargest;
}

void VesselTreeLookupTable::SetSingleColor(RGBA& stored, const RGBA& color)
{
  if (color == stored)
    return;
  stored = color;
  Modified();
}

void VesselTreeLookupTable::SetDefaultMaterial(Material* material)
{
  if (material == m_DefaultMaterial)
    return;
  m_DefaultMaterial = material;
  Modified();
}

std::vector<VesselTreeLookupTable::Slot> VesselTreeLookupTable::SlotsOf(std::optional<Codes::NType> type)
{
  std::vector<Slot> slots;
  const auto add = [&](ColorVector Self::*colors, CodeRange codes, auto nameOf) {
    for (int code = codes.first; code <= codes.last; ++code)
      slots.push_back({colors, static_cast<std::size_t>(code), nameOf(code)});
  };
  const auto typeName = [](int code) { return GetVesselTypeName(static_cast<Codes::NType>(code)); };

  const MaterialList& list = *FindList(type);
  add(&Self::m_ColorByType, {Codes::kUndefinedType, Codes::kUndefinedType}, typeName);
  add(&Self::m_ColorByType, list.types, typeName);
  add(&Self::m_ColorBySegment, list.segments, GetLiverSegmentName);
  add(&Self::m_ColorByResectionStatus, list.statuses, GetResectionStatusName);
  return slots;
}

bool VesselTreeLookupTable::RequireList(Codes::NType type) const
{
  if (FindList(type))
    return true;
  itkWarningMacro("Sorry, this kind of blood vessel type ("
                  << static_cast<int>(type) << ", " << GetVesselTypeName(type)
                  << ") is not intended to be edited as a stand-alone material property vector.");
  return false;
}

VesselTreeLookupTable::MaterialVector::Pointer
VesselTreeLookupTable::MakeMaterials(const std::vector<Slot>& slots) const
{
  const auto materials = MaterialVector::New();
  materials->push_back(MakeMaterial(m_DefaultMaterial, m_ColorForActive, "Active"));
  for (const Slot& slot : slots)
  {
    const ColorVector& colors = this->*slot.colors;
    const RGBA color = slot.code < colors.size() ? colors[slot.code] : m_ColorForUnknown;
    materials->push_back(MakeMaterial(m_DefaultMaterial, color, slot.name));
  }
  return materials;
}

void VesselTreeLookupTable::TakeMaterials(const std::vector<Slot>& slots, const MaterialVector& materials)
{
  if (materials.empty())
    return;
  if (Material* active = materials[0])
  {
    m_DefaultMaterial = active;
    TakeColor(*active, m_ColorForActive);
  }
  for (std::size_t i = 0; i < slots.size() && i + 1 < materials.size(); ++i)
  {
    ColorVector& colors = this->*slots[i].colors;
    if (const Material* material = materials[i + 1]; material && slots[i].code < colors.size())
      TakeColor(*material, colors[slots[i].code]);
  }
  if (materials.size() > slots.size())
    Modified();
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetMaterialVector() const
{
  return MakeMaterials(SlotsOf(std::nullopt));
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetMaterialVector(Codes::NType type) const
{
  return RequireList(type) ? MakeMaterials(SlotsOf(type)) : GetMaterialVector();
}

void VesselTreeLookupTable::SetMaterialVector(const MaterialVector* materials)
{
  if (!materials)
  {
    itkWarningMacro("Materials are NULL!");
    return;
  }
  const std::vector<Slot> slots = SlotsOf(std::nullopt);
  if (materials->size() != slots.size() + 1)
    itkWarningMacro("Size of material vector is not as expected ("
                    << materials->size() << " instead of " << slots.size() + 1
                    << ")!. Maybe you are reading a scene file created with an older version of VESK? Trying to "
                       "continue...");
  TakeMaterials(slots, *materials);
}

void VesselTreeLookupTable::SetMaterialVector(Codes::NType type, const MaterialVector* materials)
{
  if (!RequireList(type))
    return;
  if (!materials)
  {
    itkWarningMacro("Materials are NULL!");
    return;
  }
  const std::vector<Slot> slots = SlotsOf(type);
  if (materials->size() != slots.size() + 1)
  {
    itkWarningMacro("Size of material vector is not as expected (" << materials->size() << " instead of "
                                                                   << slots.size() + 1 << ")!.");
    return;
  }
  TakeMaterials(slots, *materials);
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetPortalVeinMaterialVector() const
{
  return GetMaterialVector(Codes::kPortalVein);
}

void VesselTreeLookupTable::SetPortalVeinMaterialVector(const MaterialVector* materials)
{
  SetMaterialVector(Codes::kPortalVein, materials);
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetHepaticVeinMaterialVector() const
{
  return GetMaterialVector(Codes::kHepaticVein);
}

void VesselTreeLookupTable::SetHepaticVeinMaterialVector(const MaterialVector* materials)
{
  SetMaterialVector(Codes::kHepaticVein, materials);
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetArteryMaterialVector() const
{
  return GetMaterialVector(Codes::kArtery);
}

void VesselTreeLookupTable::SetArteryMaterialVector(const MaterialVector* materials)
{
  SetMaterialVector(Codes::kArtery, materials);
}

VesselTreeLookupTable::MaterialVector::Pointer VesselTreeLookupTable::GetBileDuctMaterialVector() const
{
  return GetMaterialVector(Codes::kBileDuct);
}

void VesselTreeLookupTable::SetBileDuctMaterialVector(const MaterialVector* materials)
{
  SetMaterialVector(Codes::kBileDuct, materials);
}

bool VesselTreeLookupTable::IsEqual(const VesselTreeLookupTable& other) const
{
  const bool sameMaterial = m_DefaultMaterial && other.m_DefaultMaterial
                              ? *m_DefaultMaterial == *other.m_DefaultMaterial
                              : m_DefaultMaterial == other.m_DefaultMaterial;
  return sameMaterial && m_ColorForActive == other.m_ColorForActive &&
         m_ColorForInvisible == other.m_ColorForInvisible && m_ColorForUnknown == other.m_ColorForUnknown &&
         m_ColorByType == other.m_ColorByType && m_ColorBySegment == other.m_ColorBySegment &&
         m_ColorByResectionStatus == other.m_ColorByResectionStatus;
}

} // namespace vesk
