#include "vessels/filters/VesselTreeToLookupTableFilter.h"

#include "vessels/data/VesselTreeLookupTableProperty.h"

#include <vtkLookupTable.h>

namespace vesk
{
namespace
{

using RGBA = VesselTreeLookupTable::RGBA;

void SetEntry(vtkLookupTable& entries, int id, const RGBA& color)
{
  entries.SetTableValue(id, color.red, color.green, color.blue, color.alpha);
}

/// Entries up to the largest id, all in the colour that also stands for every id beyond.
void ResetEntries(vtkLookupTable& entries, const std::vector<const Vessel*>& vessels, const RGBA& unknown)
{
  int size = 0;
  for (const Vessel* vessel : vessels)
    size = std::max(size, vessel->GetId() + 1);

  entries.SetNumberOfTableValues(size);
  entries.SetTableRange(0, std::max(size - 1, 0));
  entries.SetAboveRangeColor(unknown.red, unknown.green, unknown.blue, unknown.alpha);
  entries.UseAboveRangeColorOn();
  for (int id = 0; id < size; ++id)
    SetEntry(entries, id, unknown);
}

} // namespace

template class DataFilter<VesselTreeData, LookupTableSource>;

VesselTreeToLookupTableFilter::VesselTreeToLookupTableFilter()
{
  SetOutput(VesselTreeLookupTable::New());
}

itk::DataObject::Pointer VesselTreeToLookupTableFilter::MakeOutput(DataObjectPointerArraySizeType)
{
  return VesselTreeLookupTable::New().GetPointer();
}

void VesselTreeToLookupTableFilter::SetDataNode(DataNode* node)
{
  if (node == m_DataNode)
    return;
  m_DataNode = node;
  Modified();
}

void VesselTreeToLookupTableFilter::GenerateData()
{
  if (GetOutput())
    CreateLookupTable(GetOutput());
  else
    itkWarningMacro("Associated lookup table is not a vessel tree lookup table!");
}

void VesselTreeToLookupTableFilter::CreateLookupTable(VesselTreeLookupTable* table)
{
  if (!table)
  {
    itkWarningMacro("Sorry, lut is NULL...");
    return;
  }
  if (!GetInput())
  {
    itkWarningMacro("Sorry, input is NULL...");
    return;
  }
  const ArVesselTree tree = GetInput()->GetTree();
  if (!tree)
  {
    itkWarningMacro("Sorry, no tree available for lookuptable calculation. Trying to continue...");
    return;
  }

  TakeSchemeFromNode(*table);
  const std::vector<const Vessel*> vessels = VesselsWithEntry(tree);
  vtkLookupTable& entries = *table->GetVtkLookupTable();
  ResetEntries(entries, vessels, table->GetColorForUnknown());
  for (const Vessel* vessel : vessels)
    SetEntry(entries, vessel->GetId(), ColorOf(vessel->GetProperties(), *table));
  table->Modified();

  if (m_DataNode)
    m_DataNode->SetProperty(VesselTreeLookupTableProperty::kKey, VesselTreeLookupTableProperty::New(table));
}

void VesselTreeToLookupTableFilter::TakeSchemeFromNode(VesselTreeLookupTable& table) const
{
  const auto* property =
    m_DataNode ? m_DataNode->GetProperty<VesselTreeLookupTableProperty>(VesselTreeLookupTableProperty::kKey) : nullptr;
  const VesselTreeLookupTable* scheme = property ? property->GetLookupTable() : nullptr;
  if (!scheme)
    return;
  table.SetColorForActive(scheme->GetColorForActive());
  table.SetColorForInvisible(scheme->GetColorForInvisible());
  table.SetColorForUnknown(scheme->GetColorForUnknown());
  table.SetColorByType(scheme->GetColorByType());
  table.SetColorBySegment(scheme->GetColorBySegment());
  table.SetColorByResectionStatus(scheme->GetColorByResectionStatus());
  table.SetDefaultMaterial(Material::New(scheme->GetDefaultMaterial()));
}

std::vector<const Vessel*> VesselTreeToLookupTableFilter::VesselsWithEntry(const ArVesselTree& tree) const
{
  std::vector<const Vessel*> vessels;
  for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
  {
    if (vessel->GetId() >= 0 && vessel->GetId() <= kLargestVesselId)
      vessels.push_back(vessel);
    else
      itkWarningMacro("vessel id (" << vessel->GetId() << ") is outside the range of the lookup table!");
  }
  return vessels;
}

RGBA VesselTreeToLookupTableFilter::ColorOf(const VesselProperties& vessel, const VesselTreeLookupTable& scheme) const
{
  const auto lookUp = [&](const VesselTreeLookupTable::ColorVector& colors, int code, int firstCode, const char* what) {
    if (code >= firstCode && code < std::ssize(colors))
      return colors[code];
    itkWarningMacro(<< what << code << ") encountered!");
    return scheme.GetColorForUnknown();
  };

  if (vessel.selected)
    return scheme.GetColorForActive();
  if (vessel.resectionStatus != VesselProperties::kUndefinedResectionStatus)
    return lookUp(scheme.GetColorByResectionStatus(), vessel.resectionStatus,
                  VesselProperties::kUndefinedResectionStatus, "unknown resections status(");
  if (vessel.liverSegment != VesselProperties::kUndefinedSegment)
    return lookUp(scheme.GetColorBySegment(), vessel.liverSegment, VesselProperties::kUndefinedSegment,
                  "unknown segment type(");
  return lookUp(scheme.GetColorByType(), vessel.vesselType, VesselProperties::kUndefinedType, "unknown vessel type(");
}

} // namespace vesk
