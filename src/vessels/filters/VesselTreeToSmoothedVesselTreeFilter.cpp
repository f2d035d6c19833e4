#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"

namespace vesk
{
namespace
{

/// Each point is averaged with its neighbours as they were before the pass.
void SmoothOnce(Vessel& vessel)
{
  const std::vector<VesselPoint> before(vessel.begin(), vessel.end());
  for (int i = 1; i + 1 < vessel.GetNumberOfPoints(); ++i)
    for (const auto value : {&VesselPoint::x, &VesselPoint::y, &VesselPoint::z, &VesselPoint::diameter})
      vessel.begin()[i].*value = (before[i - 1].*value + 2 * before[i].*value + before[i + 1].*value) / 4;
}

} // namespace

void VesselTreeToSmoothedVesselTreeFilter::GenerateData()
{
  const ArVesselTree tree = VesselTreeTools::Clone(GetInput()->GetTree());
  for (Vessel* vessel : VesselTreeTools::Vessels(tree))
    for (unsigned pass = 0; pass < m_NumberOfIterations; ++pass)
      SmoothOnce(*vessel);
  GetOutput()->SetTree(tree);
  PassOnSelection();
}

} // namespace vesk
