#include "vessels/data/VesselTreeLookupTableProperty.h"

#include "platform/common/Numbers.h"

namespace vesk
{

VesselTreeLookupTableProperty::Pointer VesselTreeLookupTableProperty::New(VesselTreeLookupTable* table)
{
  const Pointer property = New();
  property->SetLookupTable(table);
  return property;
}

void VesselTreeLookupTableProperty::SetLookupTable(VesselTreeLookupTable* table)
{
  if (table == m_Table)
    return;
  m_Table = table;
  Modified();
}

bool VesselTreeLookupTableProperty::IsEqual(const BaseProperty& other) const
{
  const auto* property = dynamic_cast<const Self*>(&other);
  if (!property)
    return false;
  return m_Table && property->m_Table ? m_Table->IsEqual(*property->m_Table) : m_Table == property->m_Table;
}

bool VesselTreeLookupTableProperty::Assignable(const BaseProperty& other) const
{
  return dynamic_cast<const Self*>(&other) != nullptr;
}

void VesselTreeLookupTableProperty::Assign(const BaseProperty& other)
{
  const auto* property = dynamic_cast<const Self*>(&other);
  if (!property || !property->m_Table)
    return;
  const auto copy = VesselTreeLookupTable::New();
  copy->SetMaterialVector(property->m_Table->GetMaterialVector());
  m_Table = copy;
}

std::string VesselTreeLookupTableProperty::GetValueAsString() const
{
  OutputText text;
  if (m_Table)
    m_Table->Print(text);
  return text.str();
}

} // namespace vesk
