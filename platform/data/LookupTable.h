#pragma once

#include "platform/common/Object.h"

#include <itkDataObject.h>
#include <vtkSmartPointer.h>

class vtkLookupTable;

namespace vesk
{

/// A VTK lookup table that can be a filter's output or a node's property. A new one holds VTK's default table.
class LookupTable : public itk::DataObject
{
public:
  VESK_CLASS(LookupTable, itk::DataObject);
  VESK_NEW();

  /// Never null.
  vtkLookupTable* GetVtkLookupTable() const;

  /// Shares the table. Throws for null.
  void SetVtkLookupTable(vtkLookupTable* table);

protected:
  LookupTable();
  ~LookupTable() override;

private:
  vtkSmartPointer<vtkLookupTable> m_Table;
};

} // namespace vesk
