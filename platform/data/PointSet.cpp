#include "platform/data/PointSet.h"

#include "platform/common/Error.h"

#include <ranges>
#include <utility>

namespace vesk
{

itkEventMacroDefinition(PointSetEvent, itk::AnyEvent);

unsigned PointSet::GetSize(unsigned timeStep) const
{
  return timeStep < m_Steps.size() ? static_cast<unsigned>(GetPoints(timeStep).size()) : 0;
}

std::optional<Point3D> PointSet::GetPointIfExists(PointIdentifier id, unsigned timeStep) const
{
  if (GetSize(timeStep) == 0 || !GetPoints(timeStep).contains(id))
    return std::nullopt;
  return GetGeometry(timeStep)->IndexToWorld(Point3D(GetPoints(timeStep).at(id)));
}

Point3D PointSet::GetPoint(PointIdentifier id, unsigned timeStep) const
{
  const std::optional<Point3D> point = GetPointIfExists(id, timeStep);
  if (!point)
    VESK_THROW("There is no point " << id << " in time step " << timeStep << ".");
  return *point;
}

std::vector<Point3D> PointSet::GetWorldPoints(unsigned timeStep) const
{
  std::vector<Point3D> points;
  if (GetSize(timeStep) > 0)
    for (const Point3D point : GetPoints(timeStep) | std::views::values)
      points.push_back(GetGeometry(timeStep)->IndexToWorld(point));
  return points;
}

void PointSet::SetPoint(PointIdentifier id, const Point3D& world, unsigned timeStep)
{
  Expand(timeStep + 1);
  const PointDataContainer& records = GetPointData(timeStep);
  SetPoint(id, world, records.contains(id) ? records.at(id) : PointDataType{.id = id}, timeStep);
}

void PointSet::SetPoint(PointIdentifier id, const Point3D& world, const PointDataType& record, unsigned timeStep)
{
  Expand(timeStep + 1);
  GetPoints(timeStep)[id] = GetGeometry(timeStep)->WorldToIndex(world);
  GetPointData(timeStep)[id] = record;
  Modified();
  InvokeEvent(PointSetEvent());
}

void PointSet::ExecuteOperation(Operation* operation)
{
  const auto* insert = dynamic_cast<const PointOperation*>(operation);
  if (insert && insert->GetOperationType() == OpINSERT)
    SetPoint(insert->GetIndex(), insert->GetPoint(),
             {insert->GetIndex(), insert->GetSelected(), insert->GetSpecification()});
}

void PointSet::Expand(unsigned timeSteps)
{
  if (timeSteps > m_Steps.size())
    m_Steps.resize(timeSteps);
  Superclass::Expand(timeSteps);
}

void PointSet::Clear()
{
  m_Steps.assign(1, {});
  Superclass::Clear();
  InvokeEvent(PointSetEvent());
}

void PointSet::UpdateOutputInformation()
{
  Superclass::UpdateOutputInformation();
  ConformGeometry();
}

void PointSet::ConformGeometry()
{
  Expand(std::max(GetTimeSteps(), static_cast<unsigned>(m_Steps.size())));
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
  {
    GetGeometry(step)->SetImageGeometry(false);
    GetGeometry(step)->SetBoundingBox(BoundingBox::Around(GetPoints(step) | std::views::values));
  }
}

PointSet::Step& PointSet::GetStep(unsigned timeStep)
{
  return const_cast<Step&>(std::as_const(*this).GetStep(timeStep));
}

const PointSet::Step& PointSet::GetStep(unsigned timeStep) const
{
  if (timeStep >= m_Steps.size())
    VESK_THROW("There is no time step " << timeStep << " among " << m_Steps.size() << ".");
  return m_Steps[timeStep];
}

} // namespace vesk
