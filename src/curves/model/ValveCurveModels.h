#pragma once

#include "curves/model/CurveModel.h"

namespace vesk
{

/// The mitral annulus as a closed ring of 16 points (curve 0), each half of it labelled in thirds, 0 to 2 and 3 to 5;
/// and two open curves (1 and 2) that end at fixed points on its anchor line.
class MitralAnnulusCurveModel : public CurveModel
{
public:
  VESK_CLASS(MitralAnnulusCurveModel, CurveModel);
  VESK_NEW();

protected:
  MitralAnnulusCurveModel();
};

/// A saddle-shaped ring of 8 points, its halves labelled 0 to 4 and 5 to 7.
class SaddleRingCurveModel : public CurveModel
{
public:
  VESK_CLASS(SaddleRingCurveModel, CurveModel);
  VESK_NEW();

protected:
  SaddleRingCurveModel();
};

} // namespace vesk
