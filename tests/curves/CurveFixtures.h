#pragma once

#include "curves/model/ValveCurveModels.h"
#include "platform/common/Angles.h"
#include "tests/support/IsNear.h"

#include <cmath>

namespace vesk::test
{

inline auto IsAt(double x, double y, double z)
{
  return IsNear(MakePoint(x, y, z), 1e-4);
}

inline void SetIdentityFrame(CurveModel& model, unsigned timeStep = 0)
{
  const Pose identity;
  model.SetLocalCoordinateSystem(identity.origin, identity.axes[0], identity.axes[1], identity.axes[2], timeStep);
}

/// The template, placed in step 0 between (10, 0, 0) and (30, 0, 0).
template <class TModel = MitralAnnulusCurveModel>
CurveModel::Pointer PlacedRing(unsigned timeSteps = 1)
{
  const CurveModel::Pointer model = TModel::New();
  model->Expand(timeSteps);
  SetIdentityFrame(*model);
  model->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 0);
  return model;
}

/// Evenly spaced about the origin, in the plane z = 0.
inline void AddCircle(PointSet& points, unsigned count, double radius)
{
  for (unsigned i = 0; i < count; ++i)
  {
    const double angle = 360 * kDegree * i / count;
    points.SetPoint(i, MakePoint(radius * std::cos(angle), radius * std::sin(angle), 0));
  }
}

inline const std::vector<CurvePoint>& PointsOf(const SubdivisionCurve* curve, unsigned timeStep = 0)
{
  return curve->GetCurvePoints(timeStep)->CastToSTLContainer();
}

inline std::vector<CurvePoint> PointsOf(const CurveModel* model, unsigned timeStep = 0)
{
  return model->GetPointSet(timeStep)->GetPoints()->CastToSTLContainer();
}

} // namespace vesk::test
