#include "platform/rendering/SurfaceMapper2D.h"

#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/WorldShape.h"

#include <vtkCellArray.h>
#include <vtkCutter.h>
#include <vtkIdList.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>

namespace vesk
{

namespace
{

constexpr int kDefaultLineWidth = 2;

vtkSmartPointer<vtkPolyData> CutWithPlane(vtkPolyData* shape, const PlaneGeometry& plane)
{
  vtkNew<vtkPlane> function;
  function->SetOrigin(plane.GetOrigin().GetDataPointer());
  function->SetNormal(plane.GetNormal().GetDataPointer());

  vtkNew<vtkCutter> cutter;
  cutter->SetCutFunction(function);
  cutter->SetInputData(shape);
  cutter->Update();
  return cutter->GetOutput();
}

} // namespace

void SurfaceMapper2D::Paint(BaseRenderer* renderer, Painter& painter)
{
  const auto* plane = dynamic_cast<const PlaneGeometry*>(renderer->GetCurrentWorldGeometry2D());
  const vtkSmartPointer<vtkPolyData> shape = WorldShapeOf(GetData(), GetTimeStep());
  if (!plane || shape->GetNumberOfCells() == 0)
    return;

  const DataNode& node = *GetDataNode();
  const Rgba color = WithOpacity(node.GetColor(renderer), node.GetOpacity(renderer));
  const int width = node.GetIntProperty("line width", renderer).value_or(kDefaultLineWidth);

  const vtkSmartPointer<vtkPolyData> cut = CutWithPlane(shape, *plane);
  const auto displayOf = [&](vtkIdType point) { return renderer->WorldToDisplay(Point3D(cut->GetPoint(point))); };
  vtkNew<vtkIdList> line;
  for (cut->GetLines()->InitTraversal(); cut->GetLines()->GetNextCell(line);)
    for (vtkIdType end = 1; end < line->GetNumberOfIds(); ++end)
      painter.DrawLine(displayOf(line->GetId(end - 1)), displayOf(line->GetId(end)), width, color);
}

} // namespace vesk
