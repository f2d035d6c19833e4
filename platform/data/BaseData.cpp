#include "platform/data/BaseData.h"

#include "platform/common/Error.h"

#include <algorithm>

namespace vesk
{

BaseData::BaseData() : m_Geometry(TimeSlicedGeometry::New()), m_Properties(PropertyList::New()) {}

void BaseData::Expand(unsigned timeSteps)
{
  if (timeSteps <= GetTimeSteps())
    return;
  m_Geometry->Resize(timeSteps);
  Modified();
}

void BaseData::Clear()
{
  InitializeTimeSlicedGeometry();
  Modified();
}

TimeSlicedGeometry* BaseData::GetUpdatedTimeSlicedGeometry()
{
  UpdateOutputInformation();
  return m_Geometry;
}

void BaseData::SetGeometry(const Geometry3D* geometry)
{
  // It may be one of the steps that are about to be replaced.
  const Geometry3D::ConstPointer model = geometry;
  for (unsigned step = 0; step < GetTimeSteps(); ++step)
    m_Geometry->SetGeometry3D(model, step);
  ConformGeometry();
  Modified();
}

void BaseData::SetGeometry(const TimeSlicedGeometry* geometry)
{
  if (!geometry)
    VESK_THROW("No geometry was given.");
  m_Geometry = geometry->Clone();
  ConformGeometry();
  Modified();
}

itk::ModifiedTimeType BaseData::GetMTime() const
{
  return std::max(Superclass::GetMTime(), m_Geometry->GetMTime());
}

void BaseData::InitializeTimeSlicedGeometry(unsigned timeSteps)
{
  m_Geometry->InitializeEvenlyTimed(Geometry3D::New(), timeSteps);
}

} // namespace vesk
