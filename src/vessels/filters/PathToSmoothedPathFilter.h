#pragma once

#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Smooths the points of time step 0, taken as a line in the order of their ids, with the weights 1-2-1. The ends stay.
/// The points' records and other time steps are not copied.
class PathToSmoothedPathFilter : public PointSetToPointSetFilter
{
public:
  VESK_CLASS(PathToSmoothedPathFilter, PointSetToPointSetFilter);
  VESK_NEW();

  itkSetMacro(NumberOfIterations, unsigned);
  itkGetConstMacro(NumberOfIterations, unsigned);

protected:
  PathToSmoothedPathFilter() = default;

  void GenerateData() override;

  /// One pass, in which each point is averaged with its predecessor as already smoothed.
  static void SmoothPath(PointSet& path);

private:
  unsigned m_NumberOfIterations = 2;
};

} // namespace vesk
