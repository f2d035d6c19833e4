#include "platform/rendering/MaskSkin.h"

#include "platform/data/MaskSurface.h"
#include "platform/rendering/WorldShape.h"

#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkWindowedSincPolyDataFilter.h>

namespace vesk
{

namespace
{

vtkSmartPointer<vtkPolyData> Smoothed(vtkPolyData* surface)
{
  vtkNew<vtkWindowedSincPolyDataFilter> smoother;
  smoother->SetInputData(surface);
  smoother->SetNumberOfIterations(20);
  smoother->SetPassBand(0.01);
  smoother->NormalizeCoordinatesOn();
  smoother->Update();
  return smoother->GetOutput();
}

} // namespace

vtkSmartPointer<vtkPolyData> MaskSkinOf(const Image& mask, unsigned timeStep)
{
  const vtkSmartPointer<vtkPolyData> skin = MaskSurfaceOf(mask, timeStep)->GetWorldPolyData();
  if (skin->GetNumberOfPoints() > 0)
    skin->GetPointData()->SetNormals(WithNormals(Smoothed(skin))->GetPointData()->GetNormals());
  return skin;
}

} // namespace vesk
