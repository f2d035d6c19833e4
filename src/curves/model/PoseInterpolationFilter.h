#pragma once

#include "curves/data/CurvePoint.h"
#include "platform/common/Object.h"

#include <itkObject.h>

#include <array>
#include <map>

namespace vesk
{

/// A local frame. Its axes need be neither of unit length nor orthogonal.
struct Pose
{
  CurvePoint origin{{0, 0, 0}};
  std::array<CurveVector, 3> axes{UnitAxis(0), UnitAxis(1), UnitAxis(2)};

private:
  static CurveVector UnitAxis(unsigned index)
  {
    CurveVector axis(0.0f);
    axis[index] = 1;
    return axis;
  }
};

/// Carries a frame from one pose to another by a screw motion: a turn about a fixed axis, and a slide along it.
class PoseInterpolationFilter : public itk::Object
{
public:
  VESK_CLASS(PoseInterpolationFilter, itk::Object);
  VESK_NEW();

  /// A pose replaces the one stored under exactly the same time.
  void AddPose(float time, const Pose& pose) { m_Poses[time] = pose; }
  void AddPose(float time, const CurvePoint& origin, const CurveVector& first, const CurveVector& second,
               const CurveVector& third);
  void RemovePose(float time) { m_Poses.erase(time); }

  /// `start` after the fraction `alpha` of the screw, of at most half a turn, that leads to `end`. The stored poses
  /// play no part.
  static Pose EvaluateScrew(const Pose& start, const Pose& end, float alpha);

protected:
  PoseInterpolationFilter() = default;

private:
  std::map<float, Pose> m_Poses;
};

} // namespace vesk
