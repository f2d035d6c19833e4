#include "platform/data/TimeSlicedGeometry.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

TimeSlicedGeometry::TimeSlicedGeometry() : m_Steps{Geometry3D::New()} {}

TimeSlicedGeometry::Pointer TimeSlicedGeometry::Clone() const
{
  const Pointer clone = New();
  clone->m_Steps.clear();
  for (const Geometry3D::Pointer& step : m_Steps)
    clone->m_Steps.push_back(step->Clone());
  return clone;
}

Geometry3D* TimeSlicedGeometry::GetGeometry3D(unsigned timeStep)
{
  RequireStep(timeStep);
  return m_Steps[timeStep];
}

const Geometry3D* TimeSlicedGeometry::GetGeometry3D(unsigned timeStep) const
{
  RequireStep(timeStep);
  return m_Steps[timeStep];
}

void TimeSlicedGeometry::SetGeometry3D(const Geometry3D* geometry, unsigned timeStep)
{
  if (!geometry)
    VESK_THROW("No geometry was given.");

  const Geometry3D::Pointer copy = geometry->Clone();
  copy->SetTimeBounds(GetGeometry3D(timeStep)->GetTimeBounds());
  m_Steps[timeStep] = copy;
  Modified();
}

void TimeSlicedGeometry::InitializeEvenlyTimed(const Geometry3D* first, unsigned timeSteps)
{
  if (!first)
    VESK_THROW("No geometry was given.");

  m_Steps = {first->Clone()};
  Resize(timeSteps);
  Modified();
}

void TimeSlicedGeometry::Resize(unsigned timeSteps)
{
  timeSteps = std::max(timeSteps, 1u);
  if (timeSteps == GetTimeSteps())
    return;

  const auto [start, end] = m_Steps.back()->GetTimeBounds();
  if (timeSteps > GetTimeSteps() && !std::isfinite(end - start))
    for (unsigned step = 0; step < GetTimeSteps(); ++step)
      m_Steps[step]->SetTimeBounds({step + 0.0, step + 1.0});

  while (GetTimeSteps() < timeSteps)
  {
    const Geometry3D::Pointer next = m_Steps.back()->Clone();
    const auto [lastStart, lastEnd] = next->GetTimeBounds();
    next->SetTimeBounds({lastEnd, lastEnd + (lastEnd - lastStart)});
    m_Steps.push_back(next);
  }
  m_Steps.resize(timeSteps);
  Modified();
}

TimeBounds TimeSlicedGeometry::GetTimeBounds() const
{
  return {m_Steps.front()->GetTimeBounds()[0], m_Steps.back()->GetTimeBounds()[1]};
}

BoundingBox TimeSlicedGeometry::GetBoundingBox() const
{
  std::vector<Point3D> extremes;
  for (const Geometry3D::Pointer& step : m_Steps)
  {
    const BoundingBox box = step->GetWorldBoundingBox();
    extremes.insert(extremes.end(), {box.minimum, box.maximum});
  }
  return BoundingBox::Around(extremes);
}

void TimeSlicedGeometry::UpdateInformation()
{
  if (GetMTime() > Superclass::GetMTime())
    Modified();
}

itk::ModifiedTimeType TimeSlicedGeometry::GetMTime() const
{
  itk::ModifiedTimeType latest = Superclass::GetMTime();
  for (const Geometry3D::Pointer& step : m_Steps)
    latest = std::max(latest, step->GetMTime());
  return latest;
}

void TimeSlicedGeometry::RequireStep(unsigned timeStep) const
{
  if (!IsValidTime(timeStep))
    VESK_THROW("There is no time step " << timeStep << " among " << GetTimeSteps() << ".");
}

} // namespace vesk
