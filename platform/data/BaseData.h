#pragma once

#include "platform/data/PropertyList.h"
#include "platform/data/TimeSlicedGeometry.h"

#include <itkDataObject.h>

namespace vesk
{

/// Anything that a node can hold: data with a geometry for each of its time steps, and properties of its own.
///
/// Data is always whole: there are no requested regions, and the pipeline's call of Initialize changes nothing.
class BaseData : public itk::DataObject, public OperationActor
{
public:
  VESK_CLASS(BaseData, itk::DataObject);

  /// At least 1.
  unsigned GetTimeSteps() const { return m_Geometry->GetTimeSteps(); }

  /// Grows to that many time steps; never shrinks.
  virtual void Expand(unsigned timeSteps);

  /// Lets go of the content, and goes back to one time step with a new geometry. The properties stay.
  virtual void Clear();

  virtual bool IsInitialized() const { return true; }

  /// Throws for a step that does not exist.
  Geometry3D* GetGeometry(unsigned timeStep = 0) { return m_Geometry->GetGeometry3D(timeStep); }
  const Geometry3D* GetGeometry(unsigned timeStep = 0) const { return m_Geometry->GetGeometry3D(timeStep); }

  TimeSlicedGeometry* GetTimeSlicedGeometry() { return m_Geometry; }
  const TimeSlicedGeometry* GetTimeSlicedGeometry() const { return m_Geometry; }

  /// After UpdateOutputInformation, which fits the bounds to content that was changed directly.
  TimeSlicedGeometry* GetUpdatedTimeSlicedGeometry();

  /// Gives every time step a copy. The steps keep their spans of time.
  void SetGeometry(const Geometry3D* geometry);

  /// Takes a copy. Data that has content for each step keeps all of it: a surface or point set grows, and an image
  /// takes as many steps as it has volumes.
  void SetGeometry(const TimeSlicedGeometry* geometry);

  PropertyList* GetPropertyList() const { return m_Properties; }
  BaseProperty* GetProperty(std::string_view key) const { return m_Properties->GetProperty(key); }
  void SetProperty(std::string_view key, BaseProperty* property) { m_Properties->SetProperty(key, property); }

  void ExecuteOperation(Operation*) override {}

  /// Includes the geometry.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  BaseData();

  /// Replaces the geometry by that many new, evenly timed steps.
  void InitializeTimeSlicedGeometry(unsigned timeSteps = 1);

  /// Called by SetGeometry, so that a subclass can bring the new geometry and its content into line.
  virtual void ConformGeometry() {}

private:
  TimeSlicedGeometry::Pointer m_Geometry;
  PropertyList::Pointer m_Properties;
};

} // namespace vesk
