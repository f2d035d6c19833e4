#pragma once

#include "curves/data/CurvePoint.h"
#include "platform/data/PointSet.h"

#include <itkCommand.h>

namespace vesk
{

/// One space curve for each time step, open when new.
class Curve : public BaseData
{
public:
  VESK_CLASS(Curve, BaseData);

  static constexpr unsigned PointDimension = 3;

  /// Takes effect when the curve is next computed.
  virtual void SetClosed(bool closed);
  void ClosedOn() { SetClosed(true); }
  void ClosedOff() { SetClosed(false); }
  virtual bool GetClosed() const { return m_Closed; }
  bool IsClosed() const { return m_Closed; }

  virtual bool IsValidCurve(unsigned timeStep) const = 0;

protected:
  Curve();
  ~Curve() override;

  /// From now on, and for as long as this curve lives, every `PointSetEvent` of `points` calls `OnPointsEdited`.
  void Follow(PointSet& points);
  virtual void OnPointsEdited() = 0;

private:
  itk::SimpleMemberCommand<Curve>::Pointer m_RebuildCommand;
  bool m_Closed = false;
};

/// The bounds of a curve through the points of `box`, with room for it to bulge: each side is made at least 1 mm long,
/// and then longer by a quarter at either end.
BoundingBox PaddedCurveBounds(BoundingBox box);

} // namespace vesk
