#pragma once

#include "platform/data/Geometry3D.h"

#include <vector>

namespace vesk
{

/// One geometry for each time step, and never fewer than one. Geometries that are handed in are copied.
class TimeSlicedGeometry : public itk::Object
{
public:
  VESK_CLASS(TimeSlicedGeometry, itk::Object);
  VESK_NEW();

  Pointer Clone() const;

  unsigned GetTimeSteps() const { return static_cast<unsigned>(m_Steps.size()); }
  bool IsValidTime(long long timeStep) const { return timeStep >= 0 && timeStep < GetTimeSteps(); }

  /// Throws for a step that does not exist.
  Geometry3D* GetGeometry3D(unsigned timeStep);
  const Geometry3D* GetGeometry3D(unsigned timeStep) const;

  /// Replaces a step's place and bounds; the step keeps its span of time. Throws for a step that does not exist.
  void SetGeometry3D(const Geometry3D* geometry, unsigned timeStep);

  /// Starts with `first`, and adds steps as Resize does.
  void InitializeEvenlyTimed(const Geometry3D* first, unsigned timeSteps);

  /// Drops the last steps, or repeats the last one, each new step following it with the same duration. When steps are
  /// added to an endless one, step t lasts from t to t + 1.
  void Resize(unsigned timeSteps);

  /// From the start of the first step to the end of the last.
  TimeBounds GetTimeBounds() const;

  /// The box along the world axes that holds every step.
  BoundingBox GetBoundingBox() const;

  /// Tells the observers if a step has changed since they were last told. The getters are up to date without it.
  void UpdateInformation();

  /// Includes the steps.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  TimeSlicedGeometry();

private:
  void RequireStep(unsigned timeStep) const;

  std::vector<Geometry3D::Pointer> m_Steps;
};

} // namespace vesk
