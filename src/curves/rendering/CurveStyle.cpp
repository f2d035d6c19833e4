#include "curves/rendering/CurveStyle.h"

#include "curves/rendering/CurveVisualization.h"

#include <vtkLookupTable.h>

namespace vesk
{

vtkSmartPointer<vtkLookupTable> MakeCurveLookupTable(std::span<const Color> colors)
{
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  table->SetNumberOfTableValues(std::ssize(colors));
  for (vtkIdType i = 0; const Color& color : colors)
    table->SetTableValue(i++, color.red, color.green, color.blue);
  return table;
}

vtkLookupTable* CurveLookupTable(const DataNode& node, const BaseRenderer* renderer, vtkLookupTable* fallback)
{
  const auto table = node.GetPropertyValue<LookupTable::Pointer>("LookupTable", renderer).value_or(nullptr);
  return table ? table->GetVtkLookupTable() : fallback;
}

void ShareCurveStyle(const DataNode& modelNode, DataNode& curveNode, const BaseRenderer* renderer)
{
  for (const char* key : {"LookupTable", "TransferFunction", "Radius"})
    curveNode.SetProperty(key, modelNode.GetProperty(key, renderer));
  curveNode.SetIntProperty(CurveVisualization::kProperty, CurveVisualization::ModeOf(modelNode, renderer));
}

} // namespace vesk
