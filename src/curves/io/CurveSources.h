#pragma once

#include "curves/model/CurveModel.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

template <class TOutput, class TMade>
class CurveSource : public DataSource<TOutput, TMade>
{
public:
  /// Curves cannot be grafted: these only warn.
  void GraftOutput(TOutput* graft) { GraftNthOutput(0, graft); }
  virtual void GraftNthOutput(unsigned, TOutput*)
  {
    itkWarningMacro("GraftNthOutput(): This method is not yet implemented for vesk. Implement it before using!!");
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
