#include "curves/rendering/CurveGlyphs.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkArrowSource.h>
#include <vtkColorTransferFunction.h>
#include <vtkCylinderSource.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProgrammableGlyphFilter.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

namespace vesk
{
namespace
{

constexpr std::size_t kPointsPerGlyph = 8;
constexpr int kSides = 16;
constexpr double kShaftRadius = 0.015;
constexpr double kTipRadius = 0.03;
constexpr double kArrowThickening = 10;
constexpr double kRodThickening = 3;
constexpr double kShortestArrow = 0.1;

void AppendPosed(vtkAppendPolyData& shapes, vtkAlgorithm& source, vtkTransform* pose)
{
  vtkNew<vtkTransformPolyDataFilter> posed;
  posed->SetInputConnection(source.GetOutputPort());
  posed->SetTransform(pose);
  shapes.AddInputConnection(posed->GetOutputPort());
}

/// Puts a shape at `position`, with its own axis `axis` along `direction`.
void Aim(vtkTransform& pose, const Point3D& position, unsigned axis, const Vector3D& direction)
{
  // A half turn about the bisector of two directions swaps them. For opposite ones, any perpendicular does.
  Vector3D bisector = direction;
  bisector[axis] += direction.GetNorm();
  if (bisector.GetNorm() == 0 && direction.GetNorm() > 0)
    bisector = MakeVector(0, 0, 1);

  pose.Identity();
  pose.Translate(position.data());
  pose.RotateWXYZ(180, bisector.data());
}

} // namespace

CurveGlyphs::CurveGlyphs()
{
  m_Arrow->SetTipRadius(kTipRadius);
  m_Arrow->SetTipResolution(kSides);
  m_Arrow->SetShaftRadius(kShaftRadius);
  m_Arrow->SetShaftResolution(kSides);
  vtkNew<vtkCylinderSource> rod;
  rod->SetResolution(kSides);
  rod->SetRadius(kShaftRadius);

  vtkNew<vtkAppendPolyData> shapes;
  AppendPosed(*shapes, *m_Arrow, m_ArrowPose);
  AppendPosed(*shapes, *rod, m_RodPose);
  m_Filter->SetInputData(m_Points);
  m_Filter->SetSourceConnection(shapes->GetOutputPort());
  m_Filter->SetColorModeToColorByInput();
  m_Filter->SetGlyphMethod(Glyph, this);

  vtkNew<vtkColorTransferFunction> colors;
  colors->AddRGBSegment(-10, 0, 0, 1, -0.001, 0, 0, 1);
  colors->AddRGBSegment(0.001, 1, 0, 0, 10, 1, 0, 0);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(m_Filter->GetOutputPort());
  mapper->SetLookupTable(colors);
  mapper->SetScalarRange(-20, 20);
  m_Actor->SetMapper(mapper);
}

CurveGlyphs::~CurveGlyphs()
{
  // A renderer may still hold the actor.
  m_Filter->SetGlyphMethod(nullptr, nullptr);
}

void CurveGlyphs::Show(const SubdivisionCurve::CurvePointSetType* curve)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkFloatArray> values, vectors;
  values->SetNumberOfComponents(2);
  vectors->SetNumberOfComponents(3);
  for (std::size_t i = 0; curve && i < curve->GetNumberOfPoints(); i += kPointsPerGlyph)
  {
    const SubdivisionCurve::ScalarData& record = curve->GetPointData()->ElementAt(i);
    points->InsertNextPoint(curve->GetPoint(i).data());
    values->InsertNextTuple2(record.controlPoint, record.scalar);
    vectors->InsertNextTuple(record.vector.data());
  }
  m_Points->SetPoints(points);
  m_Points->GetPointData()->SetScalars(values);
  m_Points->GetPointData()->SetNormals(vectors);
}

void CurveGlyphs::Glyph(void* self)
{
  CurveGlyphs& glyphs = *static_cast<CurveGlyphs*>(self);
  vtkPointData& records = *glyphs.m_Points->GetPointData();
  const vtkIdType id = glyphs.m_Filter->GetPointId();
  const Point3D point(glyphs.m_Filter->GetPoint());
  const Vector3D direction(records.GetNormals()->GetTuple3(id));
  const double rodLength = records.GetScalars()->GetComponent(id, 0);
  const double arrowLength = records.GetScalars()->GetComponent(id, 1) - rodLength;
  const double shown = std::abs(arrowLength) > kShortestArrow ? 1 : 0;

  // The tip's length is a share of the arrow's, so this keeps it the same on all arrows.
  glyphs.m_Arrow->SetTipLength(1 / (std::abs(arrowLength) + 0.01));
  Aim(*glyphs.m_ArrowPose, point + direction * rodLength, /*axis=*/0, direction);
  glyphs.m_ArrowPose->Scale((MakeVector(arrowLength, kArrowThickening, kArrowThickening) * shown).data());
  Aim(*glyphs.m_RodPose, point + direction * (rodLength / 2), /*axis=*/1, direction);
  glyphs.m_RodPose->Scale((MakeVector(kRodThickening, rodLength, kRodThickening) * shown).data());
}

} // namespace vesk
