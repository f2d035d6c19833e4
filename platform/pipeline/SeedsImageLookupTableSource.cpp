#include "platform/pipeline/SeedsImageLookupTableSource.h"

#include <vtkLookupTable.h>
#include <vtkNew.h>

namespace vesk
{

void SeedsImageLookupTableSource::GenerateData()
{
  constexpr int kBackgroundSeed = 254;
  constexpr int kObjectSeed = 255;

  vtkNew<vtkLookupTable> table;
  table->SetNumberOfTableValues(kObjectSeed + 1);
  table->SetTableRange(0, kObjectSeed);
  for (int value = 0; value < kBackgroundSeed; ++value)
    table->SetTableValue(value, 0, 0, 0, 0);
  table->SetTableValue(kBackgroundSeed, 0, 0, 1, 1);
  table->SetTableValue(kObjectSeed, 0, 1, 0, 1);
  GetOutput()->SetVtkLookupTable(table);
}

} // namespace vesk
