#include "platform/data/LookupTable.h"

#include "platform/common/Error.h"

#include <vtkLookupTable.h>

namespace vesk
{

LookupTable::LookupTable() : m_Table(vtkSmartPointer<vtkLookupTable>::New()) {}

LookupTable::~LookupTable() = default;

vtkLookupTable* LookupTable::GetVtkLookupTable() const
{
  return m_Table;
}

void LookupTable::SetVtkLookupTable(vtkLookupTable* table)
{
  if (!table)
    VESK_THROW("No table was given.");
  m_Table = table;
  Modified();
}

} // namespace vesk
