#include "curves/model/CurveModel.h"

#include "curves/model/SegmentTrees.h"
#include "platform/common/Error.h"

namespace vesk
{

itkEventMacroDefinition(CurveModelEvent, itk::AnyEvent);
itkEventMacroDefinition(CurveModelMoveEvent, CurveModelEvent);
itkEventMacroDefinition(CurveModelPointSelectedEvent, CurveModelEvent);

namespace
{

/// Below this sine, the angle between two single-precision directions is rounding noise.
constexpr double kLeastSine = 1e-6;

/// From template coordinates to the world. Empty when the anchor line has no direction across `localZ`.
std::optional<AffineTransform3D> Placement(const Point3D& anchor0, const Point3D& anchor1, const Vector3D& localZ)
{
  const Vector3D x = anchor1 - anchor0;
  const Vector3D y = itk::CrossProduct(x, localZ);
  const Vector3D z = itk::CrossProduct(x, y);
  if (!(y.GetNorm() > kLeastSine * x.GetNorm() * localZ.GetNorm()))
    return std::nullopt;

  const auto asLongAsX = [&x](const Vector3D& axis) { return axis * (x.GetNorm() / axis.GetNorm()); };
  return AffineTransform3D{MatrixFromColumns(x, asLongAsX(y), asLongAsX(z)), anchor0.GetVectorFromOrigin()};
}

} // namespace

CurveModel::CurveModel() : m_Template(CurveSegmentsContainer::New())
{
  AddObserver(CurveModelMoveEvent(), [this](const itk::EventObject&) { OnCurveModelModified(); });
}

CurveSegmentsContainer* CurveModel::GetCurveSegmentsContainer(unsigned timeStep) const
{
  return timeStep < m_Steps.size() ? m_Steps[timeStep].curves.GetPointer() : nullptr;
}

void CurveModel::InitializeDataStructures(unsigned timeSteps)
{
  Expand(timeSteps);
  for (unsigned t = 0; t < timeSteps; ++t)
    m_Steps[t].curves = CurveSegmentsContainer::New();
  for (const Step& step : m_Steps)
    step.curves->AddMissingCurves(*m_Template);

  m_SmoothCurves.clear();
  for (const auto& [curveId, root] : m_Template->GetCurves())
  {
    SmoothCurve smooth{PointSet::New(), SubdivisionCurve::DelimiterTable::New(), FourPointSubdivisionCurve::New()};
    smooth.curve->SetGeometry(GetGeometry(0));
    smooth.curve->SetDataMode(m_DataMode);
    smooth.curve->SetClosed(root->IsClosed());
    smooth.Expand(m_Steps.size());
    m_SmoothCurves.emplace(curveId, smooth);
  }
}

void CurveModel::Expand(unsigned timeSteps)
{
  if (timeSteps <= m_Steps.size())
    return;

  Superclass::Expand(timeSteps);
  while (m_Steps.size() < timeSteps)
  {
    m_Steps.emplace_back().curves = CurveSegmentsContainer::New();
    m_Steps.back().curves->AddMissingCurves(*m_Template);
  }
  for (auto& [curveId, smooth] : m_SmoothCurves)
    smooth.Expand(timeSteps);
}

void CurveModel::Clear()
{
  Superclass::Clear();
  m_Steps.clear();
  InitializeDataStructures(0);
}

void CurveModel::ConformGeometry()
{
  Superclass::Expand(static_cast<unsigned>(m_Steps.size()));
  Expand(GetTimeSteps());
}

void CurveModel::SmoothCurve::Expand(unsigned timeSteps)
{
  sortedPoints->Expand(timeSteps);
  while (delimiters->Size() < timeSteps)
    delimiters->CastToSTLContainer().push_back(SubdivisionCurve::DelimitersByLabel::New());
  curve->SetControlPoints(sortedPoints);
  curve->SetPointDelimiters(delimiters);
}

void CurveModel::UpdateOutputInformation()
{
  Superclass::UpdateOutputInformation();
  Superclass::Expand(static_cast<unsigned>(m_Steps.size()));

  for (unsigned t = 0; t < m_Steps.size(); ++t)
    GetGeometry(t)->SetBoundingBox(
      PaddedCurveBounds(BoundingBox::Around(GetPointSet(t)->GetPoints()->CastToSTLContainer())));
  GetTimeSlicedGeometry()->UpdateInformation();
}

bool CurveModel::IsCurveClosed(int curveId, unsigned timeStep) const
{
  const CurveSegmentsContainer* curves = GetCurveSegmentsContainer(timeStep);
  return curves && curves->HasCurve(curveId) && curves->GetCurveSegmentRoot(curveId)->IsClosed();
}

void CurveModel::SetCurveVisibility(int curveId, bool visible)
{
  if (HasCurve(curveId))
    m_Template->GetCurveSegmentRoot(curveId)->SetVisibility(visible);
}

bool CurveModel::GetCurveVisibility(int curveId) const
{
  return HasCurve(curveId) && m_Template->GetCurveSegmentRoot(curveId)->GetVisibility();
}

SubdivisionCurve* CurveModel::GetSubdivisionCurve(int curveId) const
{
  const auto found = m_SmoothCurves.find(curveId);
  return found == m_SmoothCurves.end() ? nullptr : found->second.curve.GetPointer();
}

PointSet* CurveModel::GetSortedPointSet(int curveId) const
{
  const auto found = m_SmoothCurves.find(curveId);
  return found == m_SmoothCurves.end() ? nullptr : found->second.sortedPoints.GetPointer();
}

void CurveModel::RebuildCurve(unsigned timeStep)
{
  if (timeStep >= m_Steps.size())
    return;
  for (auto& [curveId, smooth] : m_SmoothCurves)
  {
    CollectControlPoints(curveId, smooth, timeStep);
    smooth.curve->RebuildSubdivisions(timeStep);
  }
  UpdateOutputInformation();
}

void CurveModel::RebuildCurves()
{
  for (auto& [curveId, smooth] : m_SmoothCurves)
  {
    for (unsigned t = 0; t < m_Steps.size(); ++t)
      CollectControlPoints(curveId, smooth, t);
    smooth.curve->RebuildAllSubdivisions();
  }
  UpdateOutputInformation();
}

void CurveModel::CollectControlPoints(int curveId, SmoothCurve& smooth, unsigned timeStep)
{
  const CurveSegmentRoot* root = m_Steps[timeStep].curves->GetCurveSegmentRoot(curveId);
  if (HasModel(timeStep) && root)
    TraverseModel(*root, smooth.sortedPoints->GetPoints(timeStep), smooth.sortedPoints->GetPointData(timeStep),
                  *smooth.delimiters->ElementAt(timeStep));
}

void CurveModel::SetDataMode(unsigned mode)
{
  if (std::exchange(m_DataMode, mode) == mode)
    return;
  for (auto& [curveId, smooth] : m_SmoothCurves)
    smooth.curve->SetDataMode(mode);
  Modified();
}

CurveSegmentsContainer::PointSetType* CurveModel::GetPointSet(unsigned timeStep) const
{
  const CurveSegmentsContainer* curves = GetCurveSegmentsContainer(timeStep);
  return curves ? curves->GetPointSet() : nullptr;
}

unsigned CurveModel::GetNumberOfPoints(unsigned timeStep) const
{
  const CurveSegmentsContainer* curves = GetCurveSegmentsContainer(timeStep);
  return curves ? curves->GetTotalNumberOfPoints() : 0;
}

bool CurveModel::HasPoint(int curveId, int id) const
{
  return HasCurve(curveId) && FindPoint(*m_Template->GetCurveSegmentRoot(curveId), id);
}

int CurveModel::SearchPoint(const CurvePoint& position, float distance, int maxLevel, const Geometry2D* plane,
                            unsigned timeStep) const
{
  const CurveSegmentsContainer* curves = GetCurveSegmentsContainer(timeStep);
  return curves ? curves->SearchPoint(position, distance, maxLevel, plane, GetGeometry(timeStep)) : -1;
}

void CurveModel::PlaceModel(const CurvePoint& anchor0, const CurvePoint& anchor1, unsigned timeStep)
{
  Expand(timeStep + 1);
  const auto placement = Placement(Widen(anchor0), Widen(anchor1), Widen(GetLocalZAxis(timeStep)));
  if (!HasLocalCoordinates(timeStep) || !placement)
    return;

  Step& step = m_Steps[timeStep];
  const auto place = [&](const CurvePoint& point, const CurvePoint&) {
    return placement->TransformPoint(Widen(point));
  };
  BlendCurves(*m_Template, *m_Template, *m_Template, place, *step.curves);
  step.hasModel = step.modelIsUserDefined = true;

  ComputeModelInterpolations();
  RebuildCurves();
}

void CurveModel::MovePoint(int id, const CurveVector& delta, unsigned timeStep)
{
  if (!HasModel(timeStep) || !m_Steps[timeStep].curves->HoldsPoint(id))
    return;

  Step& step = m_Steps[timeStep];
  if (m_InteractionMode == kHierarchicalInteraction)
    MoveDependentPoints(*step.curves, id, delta);
  step.curves->GetPoint(id) += delta;
  step.modelIsUserDefined = step.modelIsModified = true;
}

void CurveModel::SetSelectedPointId(int id)
{
  m_SelectedPointId = id;
  InvokeEvent(CurveModelPointSelectedEvent());
}

bool CurveModel::HasSelectedPoint(unsigned timeStep) const
{
  const CurveSegmentsContainer* curves = GetCurveSegmentsContainer(timeStep);
  return curves && curves->HoldsPoint(m_SelectedPointId);
}

int CurveModel::GetIntParameter(int key) const
{
  if (!HasIntParameter(key))
    VESK_THROW("There is no parameter " << key << ".");
  return m_IntParameters.at(key);
}

const CurveModel::Step& CurveModel::GetStep(unsigned timeStep) const
{
  if (timeStep >= m_Steps.size())
    VESK_THROW("There is no time step " << timeStep << ".");
  return m_Steps[timeStep];
}

} // namespace vesk
