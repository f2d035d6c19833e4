#pragma once

#include "curves/model/CurveModel.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

template <class TOutput, class TMade>
class CurveSource : public DataSource<TOutput, TMade>
{
public:
  /// Gives the output the geometry of `graft`, but not its curves, as the vessel tree sources do. Ignores null, and an
  /// output that does not exist.
  void GraftOutput(TOutput* graft) { GraftNthOutput(0, graft); }
  virtual void GraftNthOutput(unsigned index, TOutput* graft)
  {
    if (TOutput* output = this->GetOutput(index); output && graft)
      output->SetGeometry(graft->GetTimeSlicedGeometry());
  }

protected:
  CurveSource() = default;
};

class CurveModelSource : public CurveSource<CurveModel, CurveModel>
{
public:
  VESK_CLASS(CurveModelSource, CurveSource);
  VESK_NEW();

protected:
  CurveModelSource() = default;
};

class SubdivisionCurveSource : public CurveSource<SubdivisionCurve, FourPointSubdivisionCurve>
{
public:
  VESK_CLASS(SubdivisionCurveSource, CurveSource);
  VESK_NEW();

protected:
  SubdivisionCurveSource() = default;
};

} // namespace vesk
