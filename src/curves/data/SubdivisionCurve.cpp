#include "curves/data/SubdivisionCurve.h"

#include "platform/common/Error.h"

#include <ranges>

namespace vesk
{
namespace
{

/// Null where the container, or its element, is missing.
template <class TContainer>
const auto* ElementOrNull(const TContainer* container, std::size_t index)
{
  return container && index < container->Size() ? container->ElementAt(index).GetPointer() : nullptr;
}

/// Replaces each label by the scalar that its delimiter list gives at that place along the label's stretch. A point
/// stands for the chord that it starts, so the last point of an open curve keeps its label.
void PaintDelimiters(const std::vector<CurvePoint>& points, bool closed,
                     const SubdivisionCurve::DelimitersByLabel& delimiters,
                     std::vector<SubdivisionCurve::ScalarData>& records)
{
  const std::size_t chords = points.size() - (closed ? 0 : 1);
  const auto chord = [&](std::size_t j) {
    return Widen(points[j]).EuclideanDistanceTo(Widen(points[(j + 1) % points.size()]));
  };
  std::vector<std::size_t> labels;
  for (const SubdivisionCurve::ScalarData& record : records)
    labels.push_back(static_cast<std::size_t>(record.scalar));
  const auto startsStretch = [&](std::size_t j) { return j == 0 || labels[j] != labels[j - 1]; };

  std::map<std::size_t, double> stretchLengths;
  for (std::size_t j = 0; j < chords; ++j)
    stretchLengths[labels[j]] = (startsStretch(j) ? 0 : stretchLengths[labels[j]]) + chord(j);

  double run = 0;
  std::size_t piece = 0;
  for (std::size_t j = 0; j < chords; ++j)
  {
    const SubdivisionCurve::DelimiterList* pieces = ElementOrNull(&delimiters, labels[j]);
    if (!pieces || pieces->empty())
      continue;
    if (startsStretch(j))
    {
      run = 0;
      piece = 0;
    }
    run += chord(j);
    if (pieces->ElementAt(piece).first < run / stretchLengths[labels[j]] && piece + 1 < pieces->Size())
      ++piece;
    records[j].scalar = pieces->ElementAt(piece).second;
  }
}

} // namespace

SubdivisionCurve::SubdivisionCurve()
{
  SubdivisionCurve::Reset();
}

void SubdivisionCurve::SetControlPoints(PointSet* points)
{
  if (!points)
    VESK_THROW("A subdivision curve needs a control point set.");
  m_ControlPoints = points;
  InitializeSubdivisionDataStructure();
}

void SubdivisionCurve::SetNumberOfSubdivisions(unsigned count)
{
  if (count > kMostSubdivisions)
    VESK_THROW("A subdivision curve takes at most " << kMostSubdivisions << " subdivisions, not " << count);
  if (count == 0 || count == m_NumberOfSubdivisions)
    return;
  m_NumberOfSubdivisions = count;
  if (m_ControlPoints->GetSize(0) > 0)
    RebuildSubdivisions(0);
}

void SubdivisionCurve::SetDataMode(unsigned mode)
{
  if (std::exchange(m_DataMode, mode) != mode)
    Modified();
}

SubdivisionCurve::CurvePointSetType* SubdivisionCurve::GetCurvePointSet(unsigned timeStep) const
{
  return timeStep < m_CurvePointSets.size() ? m_CurvePointSets[timeStep].GetPointer() : nullptr;
}

SubdivisionCurve::CurvePointsContainer* SubdivisionCurve::GetCurvePoints(unsigned timeStep) const
{
  CurvePointSetType* curve = GetCurvePointSet(timeStep);
  return curve ? curve->GetPoints() : nullptr;
}

SubdivisionCurve::CurveDataContainer* SubdivisionCurve::GetCurveData(unsigned timeStep) const
{
  CurvePointSetType* curve = GetCurvePointSet(timeStep);
  return curve ? curve->GetPointData() : nullptr;
}

void SubdivisionCurve::RebuildAllSubdivisions()
{
  InitializeSubdivisionDataStructure();
  for (unsigned t = 0; t < m_CurvePointSets.size(); ++t)
    GenerateSubdivisions(t);
  UpdateOutputInformation();
}

void SubdivisionCurve::RebuildSubdivisions(unsigned timeStep)
{
  InitializeSubdivisionDataStructure();
  GenerateSubdivisions(timeStep);
  UpdateOutputInformation();
}

void SubdivisionCurve::Reset()
{
  m_ControlPoints = PointSet::New();
  Follow(*m_ControlPoints);
  InitializeTimeSlicedGeometry(1);
}

void SubdivisionCurve::Clear()
{
  Superclass::Clear();
  m_CurvePointSets.clear();
  Reset();
}

void SubdivisionCurve::Expand(unsigned timeSteps)
{
  Superclass::Expand(timeSteps);
  InitializeSubdivisionDataStructure();
}

void SubdivisionCurve::UpdateOutputInformation()
{
  Superclass::UpdateOutputInformation();
  // An edit of a new step adds the step to the points alone, and the curve takes it on here.
  InitializeSubdivisionDataStructure();

  for (unsigned t = 0; t < GetTimeSteps(); ++t)
    GetGeometry(t)->SetBoundingBox(
      PaddedCurveBounds(BoundingBox::Around(m_ControlPoints->GetPoints(t) | std::views::values)));
  GetTimeSlicedGeometry()->UpdateInformation();
}

void SubdivisionCurve::InitializeSubdivisionDataStructure()
{
  const unsigned timeSteps = std::max(GetTimeSteps(), m_ControlPoints->GetTimeSteps());
  Superclass::Expand(timeSteps);
  m_ControlPoints->Expand(timeSteps);
  m_CurvePointSets.resize(timeSteps);
}

SubdivisionCurve::CurvePointSetType& SubdivisionCurve::CurveOfSize(unsigned timeStep, std::size_t size)
{
  CurvePointSetType::Pointer& curve = m_CurvePointSets.at(timeStep);
  if (!curve || curve->GetPoints()->Size() != size || curve->GetPointData()->Size() != size)
  {
    curve = CurvePointSetType::New();
    curve->GetPoints()->CastToSTLContainer().resize(size);
    curve->GetPointData()->CastToSTLContainer().resize(size);
  }
  return *curve;
}

void SubdivisionCurve::PropagateLabels(unsigned timeStep, std::size_t stride)
{
  std::vector<ScalarData>& records = GetCurveData(timeStep)->CastToSTLContainer();
  const PointSet::PointDataContainer& labels = m_ControlPoints->GetPointData(timeStep);
  std::size_t rank = 0;
  for (const PointSet::PointIdentifier id : m_ControlPoints->GetPoints(timeStep) | std::views::keys)
  {
    const auto label = labels.find(id);
    const ScalarData record{.controlPoint = static_cast<float>(rank),
                            .scalar = label == labels.end() ? 0.0f : static_cast<float>(label->second.id)};
    const std::size_t first = rank++ * stride;
    std::fill_n(records.begin() + first, std::min(stride, records.size() - first), record);
  }

  if (const DelimitersByLabel* delimiters = ElementOrNull(m_PointDelimiters.GetPointer(), timeStep))
    PaintDelimiters(GetCurvePoints(timeStep)->CastToSTLContainer(), IsClosed(), *delimiters, records);
}

} // namespace vesk
