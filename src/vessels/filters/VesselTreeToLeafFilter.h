#pragma once

#include "vessels/tree/Vessel.h"

#include <list>

namespace vesk
{

class VesselTreeData;

/// Lists where the vessels of time step 0 end, how thick they are there, and where they point. It is no pipeline
/// object.
class VesselTreeToLeafFilter
{
public:
  struct VesselData
  {
    float diameter;
    float endX, endY, endZ;
    /// Of length 2, along the last third of the vessel, or the last 25 steps of a long one.
    float directionX, directionY, directionZ;
  };

  /// The caller keeps the input alive.
  explicit VesselTreeToLeafFilter(const VesselTreeData* input) : m_Input(input) {}

  void ExtractOnlySelectedLeavesIfSelectionExists(bool onlySelected) { m_OnlySelected = onlySelected; }

  /// From the last leaf in pre-order to the first. A leaf that has no direction is left out.
  std::list<VesselData> GenerateData() const;

  /// Six significant digits, in an array that the caller frees with `delete[]`.
  static char* FloatToChar(float value);

private:
  std::vector<const Vessel*> GetLeafVessels() const;
  std::vector<const Vessel*> GetOnlySelectedLeafVessels() const;

  const VesselTreeData* m_Input;
  bool m_OnlySelected = false;
};

} // namespace vesk
