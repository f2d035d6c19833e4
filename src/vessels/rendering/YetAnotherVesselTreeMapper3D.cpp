#include "vessels/rendering/YetAnotherVesselTreeMapper3D.h"

#include "vessels/data/VesselTreeLookupTableProperty.h"
#include "vessels/filters/VesselTreeToLookupTableFilter.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkFloatArray.h>
#include <vtkGlyph3D.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>
#include <vtkTubeFilter.h>
#include <vtkUnsignedIntArray.h>

namespace vesk
{
namespace
{

/// Despite its name, it holds radii.
constexpr char kRadiusArray[] = "diameters";
constexpr char kVesselIdArray[] = "vesselIds";

/// Collects points that carry a radius, as their scalars, and a vessel id.
class VesselPoints
{
public:
  VesselPoints()
  {
    m_Points->SetDataTypeToDouble();
    m_Radii->SetName(kRadiusArray);
    m_Ids->SetName(kVesselIdArray);
  }

  vtkIdType Add(const VesselPoint& point, float radius, int vesselId)
  {
    m_Radii->InsertNextValue(radius);
    // A negative id lands above the range of the colour table.
    m_Ids->InsertNextValue(static_cast<unsigned>(vesselId));
    return m_Points->InsertNextPoint(point.x, point.y, point.z);
  }

  void AttachTo(vtkPolyData& data) const
  {
    data.SetPoints(m_Points);
    data.GetPointData()->SetScalars(m_Radii);
    data.GetPointData()->AddArray(m_Ids);
  }

private:
  vtkNew<vtkPoints> m_Points;
  vtkNew<vtkFloatArray> m_Radii;
  vtkNew<vtkUnsignedIntArray> m_Ids;
};

std::vector<Vessel*> VisibleVessels(const ArVesselTree& tree)
{
  std::vector<Vessel*> vessels = VesselTreeTools::Vessels(tree);
  std::erase_if(vessels, [](const Vessel* vessel) { return !vessel->GetProperties().visible; });
  return vessels;
}

vtkSmartPointer<vtkPolyData> NoGeometry()
{
  return vtkSmartPointer<vtkPolyData>::New();
}

} // namespace

YetAnotherVesselTreeMapper3D::YetAnotherVesselTreeMapper3D()
  : m_CenterLines(NoGeometry()), m_VesselSurface(NoGeometry()),
    m_PolyDataMapper(vtkSmartPointer<vtkPolyDataMapper>::New()), m_Actor(vtkSmartPointer<vtkActor>::New()),
    m_LookupTableFilter(VesselTreeToLookupTableFilter::New())
{
  m_PolyDataMapper->SetInputData(m_VesselSurface);
  m_PolyDataMapper->SetColorModeToMapScalars();
  m_PolyDataMapper->SetScalarModeToUsePointFieldData();
  m_PolyDataMapper->ColorByArrayComponent(kVesselIdArray, 0);
  m_Actor->SetMapper(m_PolyDataMapper);
}

YetAnotherVesselTreeMapper3D::~YetAnotherVesselTreeMapper3D() = default;

vtkProp* YetAnotherVesselTreeMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Actor;
}

VesselTreeData* YetAnotherVesselTreeMapper3D::GetInput() const
{
  return GetDataAs<VesselTreeData>();
}

bool YetAnotherVesselTreeMapper3D::GetRenderSkeleton() const
{
  if (!GetDataNode())
    itkWarningMacro("associated node is NULL!");
  return GetDataNode() && GetDataNode()->GetBoolProperty(kRenderSkeletonKey).value_or(false);
}

void YetAnotherVesselTreeMapper3D::GenerateData()
{
  const VesselTreeData* input = GetInput();
  if (!input)
  {
    itkWarningMacro("Input to vessel mapper is NULL!");
    return;
  }

  const bool rebuild = input->GetVesselGeometryMTime() > m_LastUpdateTime;
  if (rebuild)
  {
    GenerateCenterLines();
    GenerateVesselSurface();
  }
  ChooseRepresentation();

  if (rebuild || input->GetVesselPropertiesMTime() > m_LastUpdateTime)
    UpdateColors();
  else
    itkWarningMacro("Strange: generate data was called, but vessels seem to be up to date!");
}

void YetAnotherVesselTreeMapper3D::GenerateData(BaseRenderer* renderer)
{
  ChooseRepresentation();
  m_Actor->SetVisibility(GetInput() && IsVisible(renderer));
  if (m_Actor->GetVisibility() && HasNewColorScheme())
  {
    UpdateColors();
    m_LastUpdateTime.Modified();
  }
}

void YetAnotherVesselTreeMapper3D::ChooseRepresentation()
{
  vtkPolyData* shown = GetRenderSkeleton() ? m_CenterLines : m_VesselSurface;
  if (shown != m_PolyDataMapper->GetInput())
    m_PolyDataMapper->SetInputData(shown);
}

bool YetAnotherVesselTreeMapper3D::HasNewColorScheme() const
{
  const auto* property = GetDataNode()->GetProperty<VesselTreeLookupTableProperty>(VesselTreeLookupTableProperty::kKey);
  return property && property->GetLookupTable() &&
         std::max(property->GetMTime(), property->GetLookupTable()->GetMTime()) > m_LastUpdateTime;
}

void YetAnotherVesselTreeMapper3D::GenerateCenterLines()
{
  m_CenterLines = NoGeometry();
  const ArVesselTree tree = GetInput()->GetTree();
  if (!tree)
  {
    itkWarningMacro("Output of vessel tree smoother is NULL!");
    return;
  }

  VesselPoints points;
  const vtkNew<vtkCellArray> lines;
  for (const Vessel* vessel : VisibleVessels(tree))
  {
    if (vessel->GetNumberOfPoints() < 2)
      continue;
    lines->InsertNextCell(vessel->GetNumberOfPoints());
    for (const VesselPoint& point : *vessel)
      lines->InsertCellPoint(points.Add(point, std::abs(point.diameter) / 2, vessel->GetId()));
  }
  points.AttachTo(*m_CenterLines);
  m_CenterLines->SetLines(lines);
}

void YetAnotherVesselTreeMapper3D::GenerateVesselSurface()
{
  const vtkNew<vtkAppendPolyData> append;
  for (const vtkSmartPointer<vtkPolyData>& part : {GenerateTubes(), GenerateEndSpheres()})
  {
    // Appending keeps only the arrays that all parts have under one name.
    if (vtkDataArray* normals = part->GetPointData()->GetNormals())
      normals->SetName("Normals");
    append->AddInputData(part);
  }
  append->Update();
  m_VesselSurface = append->GetOutput();
}

vtkSmartPointer<vtkPolyData> YetAnotherVesselTreeMapper3D::GenerateTubes()
{
  vtkPointData& arrays = *m_CenterLines->GetPointData();
  if (!arrays.HasArray(kRadiusArray) || !arrays.HasArray(kVesselIdArray))
  {
    itkWarningMacro("diameters or vessel ids not available for surface generation");
    return NoGeometry();
  }

  const vtkNew<vtkTubeFilter> tubes;
  tubes->SetInputData(m_CenterLines);
  tubes->SetVaryRadiusToVaryRadiusByAbsoluteScalar();
  tubes->SetNumberOfSides(GetNumberOfSides());
  tubes->CappingOn();
  tubes->Update();
  if (m_CenterLines->GetNumberOfLines() > 0 && tubes->GetOutput()->GetNumberOfCells() == 0)
    itkWarningMacro("Tube filter did not produce any results");
  return tubes->GetOutput();
}

vtkSmartPointer<vtkPolyData> YetAnotherVesselTreeMapper3D::GenerateEndSpheres()
{
  VesselPoints points;
  for (const Vessel* vessel : VisibleVessels(GetInput()->GetTree()))
    points.Add(vessel->GetLastPoint(), std::max(vessel->GetLastPoint().diameter / 2, 0.0f), vessel->GetId());
  const vtkNew<vtkPolyData> ends;
  points.AttachTo(*ends);

  const vtkNew<vtkSphereSource> unitSphere;
  unitSphere->SetRadius(1);
  const vtkNew<vtkGlyph3D> spheres;
  spheres->SetInputData(ends);
  spheres->SetSourceConnection(unitSphere->GetOutputPort());
  spheres->SetScaleModeToScaleByScalar();
  spheres->Update();
  return spheres->GetOutput();
}

void YetAnotherVesselTreeMapper3D::UpdateColors()
{
  m_LookupTableFilter->SetInput(GetInput());
  m_LookupTableFilter->SetDataNode(GetDataNode());
  // An update would also run the filter that made the tree, and its new result would replace what the user has edited.
  m_LookupTableFilter->CreateLookupTable(m_LookupTableFilter->GetOutput());
  if (!m_CenterLines->GetPointData()->HasArray(kVesselIdArray))
  {
    itkWarningMacro("vessel ids not available for lut generation");
    return;
  }

  const VesselTreeLookupTable& table = *m_LookupTableFilter->GetOutput();
  if (table.GetDefaultMaterial())
    table.GetDefaultMaterial()->ApplyTo(m_Actor->GetProperty());
  m_PolyDataMapper->SetLookupTable(table.GetVtkLookupTable());
  m_PolyDataMapper->SetScalarRange(table.GetVtkLookupTable()->GetTableRange());

  // A colouring filter cannot see the scheme change on the node. A modified input makes it run at its next update.
  GetInput()->VesselPropertiesModified();
}

} // namespace vesk
