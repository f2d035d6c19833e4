#include "cardiac/bullseye/VeskBullsEyeWidget.h"

#include "platform/common/Numbers.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCoordinate.h>
#include <vtkFollower.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkVectorText.h>

namespace
{

constexpr double kLabelScale = 0.08;
/// Of the outer edge of the plot, in its own units.
constexpr double kPlotRadius = 1.0;

bool IsCenterDisc(const vesk::BullsEyeSegment& segment)
{
  return segment.GetSegmentGroup() == vesk::SegmentGroup::Apex;
}

vtkSmartPointer<vtkActor> ActorOf(vtkPolyData* polyData)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  const auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  return actor;
}

vtkSmartPointer<vtkActor> Face(const vesk::BullsEyeSegment& segment, vtkScalarsToColors* colors)
{
  const auto actor = ActorOf(segment.GetSegmentPolyData());
  actor->GetMapper()->SetLookupTable(colors);
  actor->GetMapper()->SetScalarRange(colors->GetRange());
  return actor;
}

vtkSmartPointer<vtkActor> Outline(vtkPolyData* line)
{
  const auto actor = ActorOf(line);
  vtkProperty* property = actor->GetProperty();
  property->SetColor(0.0, 0.0, 0.0);
  property->SetDiffuse(0.7);
  property->SetSpecular(0.4);
  property->SetSpecularPower(20.0);
  property->SetLineWidth(2.0f);
  return actor;
}

vtkSmartPointer<vtkAssembly> FillAssembly(const vesk::BullsEye& bullsEye, vtkScalarsToColors* colors)
{
  vtkNew<vtkAssembly> faces;
  vtkNew<vtkAssembly> outlines;
  for (const auto& segment : bullsEye.GetSegmentVector())
  {
    faces->AddPart(Face(*segment, colors));
    outlines->AddPart(Outline(segment->GetTopLinePolyData()));
    if (!IsCenterDisc(*segment))
      outlines->AddPart(Outline(segment->GetLeftLinePolyData()));
  }

  const auto assembly = vtkSmartPointer<vtkAssembly>::New();
  assembly->AddPart(faces);
  assembly->AddPart(outlines);
  return assembly;
}

/// Centred on the segment, and turning about its own centre.
vtkSmartPointer<vtkFollower> MeanLabel(const vesk::BullsEyeSegment& segment)
{
  vtkNew<vtkVectorText> text;
  text->SetText(VESK_TEXT(segment.GetMean()).c_str());
  text->Update();
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(text->GetOutputPort());

  // The text starts at its origin. A prop takes its origin to its position plus the origin itself.
  std::array<double, 6> bounds{};
  text->GetOutput()->GetBounds(bounds.data());
  const vesk::Vector3D middle = vesk::MakeVector((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, 0.0);
  const auto& center = segment.GetSegmentCenter();

  const auto label = vtkSmartPointer<vtkFollower>::New();
  label->SetMapper(mapper);
  label->SetScale(kLabelScale);
  label->SetOrigin(middle.GetDataPointer());
  label->SetPosition(center[0] - middle[0], center[1] - middle[1], center[2] - middle[2]);
  return label;
}

/// Beside the plot's right edge, in the plot's own units, so that no zoom puts it over the plot.
vtkSmartPointer<vtkScalarBarActor> ColorScale(vtkScalarsToColors* colors)
{
  constexpr double kGap = 0.1, kWidth = 0.4, kHeight = 2 * kPlotRadius;

  const auto scale = vtkSmartPointer<vtkScalarBarActor>::New();
  scale->SetLookupTable(colors);
  scale->DragableOff();
  scale->PickableOff();
  scale->GetPositionCoordinate()->SetCoordinateSystemToWorld();
  scale->GetPositionCoordinate()->SetValue(kPlotRadius + kGap, -kHeight / 2, 0.0);
  scale->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
  scale->GetPosition2Coordinate()->SetCoordinateSystemToWorld();
  scale->GetPosition2Coordinate()->SetValue(kPlotRadius + kGap + kWidth, kHeight / 2, 0.0);
  return scale;
}

} // namespace

vtkObjectFactoryNewMacro(vtkVeskBullsEyeWidget);

vtkVeskBullsEyeWidget::vtkVeskBullsEyeWidget() = default;
vtkVeskBullsEyeWidget::~vtkVeskBullsEyeWidget() = default;

void vtkVeskBullsEyeWidget::SetEnabled(int enabling)
{
  if (!Interactor)
  {
    vtkErrorMacro("The interactor must be set prior to enabling/disabling widget");
    return;
  }
  if (!m_BullsEye)
  {
    vtkErrorMacro("The Bull's Eye must be set prior to enabling/disabling widget");
    return;
  }

  if (enabling)
  {
    vtkDebugMacro("Enabling line widget");
    if (Enabled)
      return;
    const int* position = Interactor->GetLastEventPosition();
    if (!CurrentRenderer && Interactor->GetRenderWindow())
      SetCurrentRenderer(Interactor->FindPokedRenderer(position[0], position[1]));
    if (!CurrentRenderer)
      return;
    AddProps();
  }
  else if (Enabled && CurrentRenderer)
  {
    CurrentRenderer->RemoveAllViewProps();
  }
  Enabled = enabling != 0;
  Interactor->Render();
}

vtkScalarsToColors* vtkVeskBullsEyeWidget::GetLookupTable() const
{
  return m_LookupTable;
}

vtkVeskBullsEyeWidget::Range vtkVeskBullsEyeWidget::ValueRange() const
{
  if (m_FixedRange)
    return *m_FixedRange;
  const Range samples{m_BullsEye->GetGlobalMinimum(), m_BullsEye->GetGlobalMaximum()};
  return samples[0] <= samples[1] ? samples : Range{0.0, 1.0};
}

void vtkVeskBullsEyeWidget::AddProps()
{
  if (!m_LookupTable)
    m_LookupTable = vtkSmartPointer<vtkLookupTable>::New();
  m_LookupTable->SetRange(ValueRange().data());
  m_LookupTable->Build();

  CurrentRenderer->AddViewProp(FillAssembly(*m_BullsEye, m_LookupTable));
  if (m_ShowMeanValues)
    for (const auto& segment : m_BullsEye->GetSegmentVector())
      if (!IsCenterDisc(*segment))
        CurrentRenderer->AddViewProp(MeanLabel(*segment));
  if (m_ShowScalarBar)
    CurrentRenderer->AddViewProp(ColorScale(m_LookupTable));
}
