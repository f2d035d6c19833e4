#include "platform/rendering/WorldShape.h"

#include "platform/data/BoundingObject.h"
#include "platform/data/Surface.h"

#include <vtkCubeSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSphereSource.h>

namespace vesk
{

namespace
{

vtkSmartPointer<vtkPolyData> UnitCube()
{
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(-1, 1, -1, 1, -1, 1);
  cube->Update();
  return cube->GetOutput();
}

vtkSmartPointer<vtkPolyData> UnitSphere()
{
  constexpr int kFacetsAround = 64; // their middles fall short of the radius by less than 0.3 %

  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(1);
  sphere->SetThetaResolution(kFacetsAround);
  sphere->SetPhiResolution(kFacetsAround / 2 + 1);
  sphere->Update();
  return sphere->GetOutput();
}

vtkSmartPointer<vtkPolyData> FindWorldShape(const BaseData& data, unsigned timeStep)
{
  if (const auto* surface = dynamic_cast<const Surface*>(&data))
    return surface->GetWorldPolyData(timeStep);
  if (dynamic_cast<const Cuboid*>(&data))
    return PlaceInWorld(UnitCube(), *data.GetGeometry(timeStep));
  if (dynamic_cast<const Ellipsoid*>(&data))
    return PlaceInWorld(UnitSphere(), *data.GetGeometry(timeStep));
  return nullptr;
}

} // namespace

vtkSmartPointer<vtkPolyData> WorldShapeOf(const BaseData* data, unsigned timeStep)
{
  const auto shape = data && timeStep < data->GetTimeSteps() ? FindWorldShape(*data, timeStep) : nullptr;
  return shape ? shape : vtkSmartPointer<vtkPolyData>::New();
}

vtkSmartPointer<vtkPolyData> PlaceInWorld(vtkPolyData* polygons, const Geometry3D& geometry)
{
  const auto surface = Surface::New();
  surface->SetVtkPolyData(polygons);
  surface->GetGeometry()->SetIndexToWorldTransform(geometry.GetIndexToWorldTransform());
  return surface->GetWorldPolyData();
}

vtkSmartPointer<vtkPolyData> WithNormals(vtkPolyData* polygons)
{
  if (polygons->GetPointData()->GetNormals() || polygons->GetNumberOfPolys() == 0)
    return polygons;

  vtkNew<vtkPolyDataNormals> normals;
  normals->SetInputData(polygons);
  normals->SplittingOff();
  normals->Update();
  return normals->GetOutput();
}

} // namespace vesk
