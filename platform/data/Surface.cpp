#include "platform/data/Surface.h"

#include "platform/common/Error.h"

#include <itkProcessObject.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

namespace vesk
{
namespace
{

void ReverseWinding(vtkPolyData& polyData)
{
  polyData.BuildCells();
  const vtkIdType firstPolygon = polyData.GetNumberOfVerts() + polyData.GetNumberOfLines();
  for (vtkIdType cell = firstPolygon; cell < polyData.GetNumberOfCells(); ++cell)
    polyData.ReverseCell(cell);
}

/// Reversing a strip does not always turn its triangles over, so strips are taken apart first.
void DecomposeStrips(vtkPolyData& polyData)
{
  if (polyData.GetNumberOfStrips() == 0)
    return;
  const vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputData(&polyData);
  triangles->Update();
  polyData.ShallowCopy(triangles->GetOutput());
}

} // namespace

Surface::Surface() = default;

Surface::~Surface() = default;

vtkPolyData* Surface::GetVtkPolyData(unsigned timeStep) const
{
  if (m_PolyData.empty() && GetSource())
    GetSource()->Update();
  return GetStoredPolyData(timeStep);
}

void Surface::SetVtkPolyData(vtkPolyData* polyData, unsigned timeStep)
{
  Expand(timeStep + 1);
  if (timeStep >= m_PolyData.size())
    m_PolyData.resize(timeStep + 1);
  m_PolyData[timeStep] = polyData;
  FitBounds(timeStep);
  Modified();
}

vtkSmartPointer<vtkPolyData> Surface::GetWorldPolyData(unsigned timeStep) const
{
  vtkPolyData* polyData = GetVtkPolyData(timeStep);
  if (!polyData)
    return nullptr;

  const auto world = vtkSmartPointer<vtkPolyData>::New();
  if (polyData->GetNumberOfPoints() == 0)
    return world;

  const AffineTransform3D& indexToWorld = GetGeometry(timeStep)->GetIndexToWorldTransform();
  const vtkNew<vtkTransform> transform;
  transform->SetMatrix(indexToWorld.GetHomogeneousMatrix().data());
  const vtkNew<vtkTransformPolyDataFilter> filter;
  filter->SetTransform(transform);
  filter->SetInputData(polyData);
  filter->Update();
  world->DeepCopy(filter->GetOutput());

  if (Determinant(indexToWorld.matrix) < 0)
  {
    DecomposeStrips(*world);
    ReverseWinding(*world);
  }
  return world;
}

void Surface::Graft(const itk::DataObject* surface)
{
  const auto* other = dynamic_cast<const Surface*>(surface);
  if (!other)
    VESK_THROW("Only a surface can be grafted onto a surface.");

  m_PolyData = other->m_PolyData;
  SetGeometry(other->GetTimeSlicedGeometry());
}

void Surface::Clear()
{
  m_PolyData.clear();
  Superclass::Clear();
}

void Surface::UpdateOutputInformation()
{
  Superclass::UpdateOutputInformation();
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
    FitBounds(step);
}

void Surface::ConformGeometry()
{
  Expand(static_cast<unsigned>(m_PolyData.size()));
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
  {
    GetGeometry(step)->SetImageGeometry(false);
    FitBounds(step);
  }
}

vtkPolyData* Surface::GetStoredPolyData(unsigned timeStep) const
{
  return timeStep < m_PolyData.size() ? m_PolyData[timeStep].Get() : nullptr;
}

void Surface::FitBounds(unsigned timeStep)
{
  Bounds bounds{};
  vtkPolyData* polyData = GetStoredPolyData(timeStep);
  if (polyData && polyData->GetNumberOfPoints() > 0)
    polyData->GetPoints()->GetBounds(bounds.data());
  GetGeometry(timeStep)->SetBounds(bounds);
}

} // namespace vesk
