#pragma once

#include "vessels/filters/VesselTreeSource.h"

namespace vesk
{

/// Removes the spurs of each input, and merges the vessels that then continue without branching (see
/// RelevanceVesselTreeCleaner). Output i belongs to input i; a missing input gives a warning and ends the run.
class PruneVesselTreeFilter : public VesselTreeToVesselTreeFilter
{
public:
  VESK_CLASS(PruneVesselTreeFilter, VesselTreeToVesselTreeFilter);
  VESK_NEW();

  /// From 0 to 1. At 0.5, a branch stays when it reaches twice its parent's radius from the branching.
  itkSetMacro(RelevanceThreshold, float);
  itkGetConstMacro(RelevanceThreshold, float);

protected:
  PruneVesselTreeFilter() = default;

  void VerifyPreconditions() const override {}
  void GenerateOutputInformation() override;
  void GenerateData() override;

private:
  float m_RelevanceThreshold = 0.4f;
};

} // namespace vesk
