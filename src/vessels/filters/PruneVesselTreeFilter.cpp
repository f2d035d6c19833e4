#include "vessels/filters/PruneVesselTreeFilter.h"

#include "vessels/tree/VesselTreeCleaner.h"

namespace vesk
{

void PruneVesselTreeFilter::GenerateOutputInformation()
{
  ResizeOutputs(CountInputs());
  for (unsigned i = 0; i < CountInputs(); ++i)
    if (GetInput(i))
      GetOutput(i)->InitializeGeometry(GetInput(i)->GetTree());
}

void PruneVesselTreeFilter::GenerateData()
{
  for (unsigned i = 0; i < CountInputs(); ++i)
  {
    if (!GetInput(i))
    {
      itkWarningMacro(<< i << "'th input object is null!");
      return;
    }
    const ArVesselTree tree = VesselTreeTools::Clone(GetInput(i)->GetTree());
    RelevanceVesselTreeCleaner(m_RelevanceThreshold, /*checkConnectedVessels=*/false).clean(tree);
    GetOutput(i)->SetTree(tree);
  }
}

} // namespace vesk
