#include "platform/rendering/SurfaceVtkMapper3D.h"

#include "platform/data/BoundingObject.h"
#include "platform/data/Surface.h"
#include "platform/rendering/WorldShape.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace vesk
{

SurfaceVtkMapper3D::SurfaceVtkMapper3D()
{
  m_VtkMapper->ScalarVisibilityOff();
  m_Actor->SetMapper(m_VtkMapper);
}

SurfaceVtkMapper3D::~SurfaceVtkMapper3D() = default;

vtkProp* SurfaceVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Actor;
}

void SurfaceVtkMapper3D::GenerateData()
{
  m_VtkMapper->SetInputData(WithNormals(WorldShapeOf(GetData(), GetTimeStep())));
  m_PolyDataTime = GetPolyDataTime();
}

void SurfaceVtkMapper3D::GenerateData(BaseRenderer* renderer)
{
  const bool edgesOnly = GetDataAs<Cuboid>() != nullptr;
  m_Actor->GetProperty()->SetRepresentation(edgesOnly ? VTK_WIREFRAME : VTK_SURFACE);
  m_Actor->GetProperty()->SetLighting(!edgesOnly);
  ApplyStyle(*m_Actor, renderer);
}

bool SurfaceVtkMapper3D::IsOutOfDate() const
{
  return Superclass::IsOutOfDate() || GetPolyDataTime() != m_PolyDataTime;
}

vtkMTimeType SurfaceVtkMapper3D::GetPolyDataTime() const
{
  const auto* surface = GetDataAs<Surface>();
  vtkPolyData* polyData = surface ? surface->GetVtkPolyData(GetTimeStep()) : nullptr;
  return polyData ? polyData->GetMTime() : 0;
}

} // namespace vesk
