#include "curves/rendering/CurveMappers3D.h"

#include "curves/data/ParametricCurve.h"
#include "curves/model/CurveModel.h"
#include "curves/rendering/CurveGlyphs.h"
#include "curves/rendering/CurveStyle.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkColorTransferFunction.h>
#include <vtkFloatArray.h>
#include <vtkLinearTransform.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropAssembly.h>
#include <vtkTubeFilter.h>
#include <vtkUnsignedCharArray.h>

namespace vesk
{

/// An actor that shows a polyline as a tube, coloured by a value at each point.
class CurveTube
{
public:
  CurveTube()
  {
    m_Filter->SetNumberOfSides(kSides);
    m_Mapper->SetInputConnection(m_Filter->GetOutputPort());
    m_Actor->SetMapper(m_Mapper);
    Clear();
  }

  void Clear() { m_Filter->SetInputData(vtkNew<vtkPolyData>()); }

  void Show(const std::vector<CurvePoint>& points, bool closed, vtkDataArray* colors)
  {
    vtkNew<vtkPoints> positions;
    vtkNew<vtkCellArray> line;
    line->InsertNextCell(std::ssize(points) + (closed ? 1 : 0));
    for (const CurvePoint& point : points)
      line->InsertCellPoint(positions->InsertNextPoint(point.data()));
    if (closed)
      line->InsertCellPoint(0);

    vtkNew<vtkPolyData> polyline;
    polyline->SetPoints(positions);
    polyline->SetLines(line);
    colors->SetName("colors");
    polyline->GetPointData()->SetScalars(colors);
    m_Filter->SetInputData(polyline);
  }

  void SetRadius(double millimetres) { m_Filter->SetRadius(millimetres); }
  vtkMapper& GetMapper() const { return *m_Mapper; }
  vtkActor* GetActor() const { return m_Actor; }

private:
  static constexpr int kSides = 8;

  vtkNew<vtkTubeFilter> m_Filter;
  vtkNew<vtkPolyDataMapper> m_Mapper;
  vtkNew<vtkActor> m_Actor;
};

namespace
{

constexpr const char* kDisplayVectors = "display vectors";
constexpr float kDefaultRadiusMM = 2.2f;
constexpr Color kTissueColors[] = {{0.9f, 0.5f, 0.55f}, {0.8f, 0.5f, 0.55f}, {0.9f, 0.5f, 0.55f},
                                   {1.0f, 0.5f, 0.55f}, {0.9f, 0.5f, 0.55f}, {1.0f, 0.5f, 0.55f}};
constexpr int kShownCurveId = 0;

constexpr double kParametricRadiusMM = 1.0;
constexpr int kParametricSamples = 4000;

using Rgb = std::array<unsigned char, 3>;

/// The last point takes the colour of the one before it.
Rgb DirectionColor(const std::vector<CurvePoint>& points, std::size_t i)
{
  const std::size_t from = std::min(i, points.size() - 2);
  Vector3D direction = Widen(points[from + 1]) - Widen(points[from]);
  direction.Normalize();
  const auto level = [&](unsigned axis) { return static_cast<unsigned char>(std::abs(direction[axis]) * 255); };
  return {level(0), level(1), level(2)};
}

Rgb RampColor(std::size_t i)
{
  const auto wrapped = [](std::size_t level) { return static_cast<unsigned char>(level % 256); };
  return {wrapped(i / 3 + 120), wrapped(2 * i / 5 + 50), wrapped(i / 2 + 30)};
}

} // namespace

SubdivisionCurveVtkMapper3D::SubdivisionCurveVtkMapper3D()
  : m_Tube(std::make_unique<CurveTube>()), m_Glyphs(std::make_unique<CurveGlyphs>()),
    m_DefaultLookupTable(MakeCurveLookupTable(kTissueColors))
{
  m_Tube->GetMapper().SetScalarRange(0, std::size(kTissueColors) - 1);
  m_Tube->GetMapper().SetColorModeToMapScalars();
}

SubdivisionCurveVtkMapper3D::~SubdivisionCurveVtkMapper3D() = default;

void SubdivisionCurveVtkMapper3D::SetDefaultProperties(DataNode* node, BaseRenderer* renderer, bool overwrite)
{
  node->AddProperty(kDisplayVectors, BoolProperty::New(false), renderer, overwrite);
  Superclass::SetDefaultProperties(node, renderer, overwrite);
}

const SubdivisionCurve* SubdivisionCurveVtkMapper3D::GetInput() const
{
  return GetDataAs<SubdivisionCurve>();
}

vtkProp* SubdivisionCurveVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Prop;
}

void SubdivisionCurveVtkMapper3D::GenerateData()
{
  const SubdivisionCurve* curve = GetInput();
  const SubdivisionCurve::CurvePointSetType* points = curve ? curve->GetCurvePointSet(GetTimeStep()) : nullptr;
  m_Glyphs->Show(points);
  if (!points)
  {
    m_Tube->Clear();
    return;
  }

  vtkNew<vtkFloatArray> scalars;
  for (const SubdivisionCurve::ScalarData& record : points->GetPointData()->CastToSTLConstContainer())
    scalars->InsertNextValue(record.scalar);
  m_Tube->Show(points->GetPoints()->CastToSTLConstContainer(), curve->GetClosed(), scalars);
}

void SubdivisionCurveVtkMapper3D::ApplyProperties(BaseRenderer* renderer)
{
  const DataNode* node = GetDataNode();
  if (!node)
    return;

  if (const auto function =
        node->GetPropertyValue<TransferFunction::Pointer>("TransferFunction", renderer).value_or(nullptr))
    m_Tube->GetMapper().SetLookupTable(function->GetColorTransferFunction());
  else
  {
    // The tube maps its own range onto the table, which the slice views share with their own range.
    m_OwnLookupTable->DeepCopy(CurveLookupTable(*node, renderer, m_DefaultLookupTable));
    m_Tube->GetMapper().SetLookupTable(m_OwnLookupTable);
  }
  m_Tube->SetRadius(node->GetFloatProperty("Radius").value_or(kDefaultRadiusMM));

  const bool showsGlyphs = node->GetBoolProperty(kDisplayVectors).value_or(false);
  m_Prop->RemovePart(showsGlyphs ? m_Tube->GetActor() : m_Glyphs->GetActor());
  m_Prop->AddPart(showsGlyphs ? m_Glyphs->GetActor() : m_Tube->GetActor());
}

CurveModelVtkMapper3D::CurveModelVtkMapper3D()
{
  m_CurveMapper->SetDataNode(m_CurveNode);
  m_CurveMapper->SetOuterMapper(this);
}

CurveModelVtkMapper3D::~CurveModelVtkMapper3D() = default;

const CurveModel* CurveModelVtkMapper3D::GetInput() const
{
  return GetDataAs<CurveModel>();
}

vtkProp* CurveModelVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Prop;
}

void CurveModelVtkMapper3D::UpdateVtkTransform(BaseRenderer* renderer)
{
  // The curve's own geometry does not follow the model's.
  if (GetDataNode())
    vtkProp3D::SafeDownCast(m_CurveMapper->GetVtkProp(renderer))
      ->SetUserTransform(GetDataNode()->GetVtkTransform(GetTimeStep()));
}

void CurveModelVtkMapper3D::GenerateData(BaseRenderer* renderer)
{
  const CurveModel* model = GetInput();
  if (!model || !model->GetCurveVisibility(kShownCurveId))
  {
    m_Prop->RemovePart(m_CurveMapper->GetVtkProp(renderer));
    m_CurveNode->SetData(nullptr);
    return;
  }

  m_CurveNode->SetData(model->GetSubdivisionCurve(kShownCurveId));
  ShareCurveStyle(*GetDataNode(), *m_CurveNode, renderer);
  m_CurveMapper->Update(renderer);
  m_Prop->AddPart(m_CurveMapper->GetVtkProp(renderer));
}

ParametricCurveVtkMapper3D::ParametricCurveVtkMapper3D() : m_Tube(std::make_unique<CurveTube>())
{
  m_Tube->SetRadius(kParametricRadiusMM);
}

ParametricCurveVtkMapper3D::~ParametricCurveVtkMapper3D() = default;

const ParametricCurve* ParametricCurveVtkMapper3D::GetInput() const
{
  return GetDataAs<ParametricCurve>();
}

vtkProp* ParametricCurveVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Tube->GetActor();
}

bool ParametricCurveVtkMapper3D::IsOutOfDate() const
{
  return Superclass::IsOutOfDate() || GetMTime() > m_LastUpdateTime.GetMTime();
}

void ParametricCurveVtkMapper3D::GenerateData()
{
  const ParametricCurve* curve = GetInput();
  const unsigned timeStep = GetTimeStep();
  if (!curve || !curve->IsValidCurve(timeStep))
  {
    m_Tube->Clear();
    return;
  }

  const float first = curve->GetRangeMin(timeStep);
  const float spacing = (curve->GetRangeMax(timeStep) - first) / (kParametricSamples - 1);
  std::vector<CurvePoint> points;
  for (int i = 0; i < kParametricSamples; ++i)
    points.push_back(curve->Evaluate(spacing * i + first, timeStep));

  vtkNew<vtkUnsignedCharArray> colors;
  colors->SetNumberOfComponents(3);
  for (std::size_t i = 0; i < points.size(); ++i)
    colors->InsertNextTypedTuple((m_UseDirectionColors ? DirectionColor(points, i) : RampColor(i)).data());
  m_Tube->Show(points, /*closed=*/false, colors);
}

} // namespace vesk
