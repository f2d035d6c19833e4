#pragma once

#include "vessels/filters/VesselTreeSource.h"

namespace vesk
{

/// Smooths the centre line and the diameters of each vessel with the weights 1-2-1. The end points stay, so the vessels
/// remain joined. The selection is passed on.
class VesselTreeToSmoothedVesselTreeFilter : public VesselTreeToVesselTreeFilter
{
public:
  VESK_CLASS(VesselTreeToSmoothedVesselTreeFilter, VesselTreeToVesselTreeFilter);
  VESK_NEW();

  itkSetMacro(NumberOfIterations, unsigned);
  itkGetConstMacro(NumberOfIterations, unsigned);

protected:
  VesselTreeToSmoothedVesselTreeFilter() = default;

  void GenerateData() override;

private:
  unsigned m_NumberOfIterations = 2;
};

} // namespace vesk
