#include "vessels/filters/VesselTreeSource.h"

#include <algorithm>

namespace vesk
{

template class DataSource<VesselTreeData>;
template class DataFilter<VesselTreeData, VesselTreeSource>;
template class DataFilter<Image, VesselTreeSource>;

void VesselTreeSource::GraftOutput(const VesselTreeData* data)
{
  if (data && GetOutput())
    GetOutput()->SetGeometry(data->GetTimeSlicedGeometry());
}

unsigned VesselTreeSource::CountInputs() const
{
  return std::max(static_cast<unsigned>(GetNumberOfIndexedInputs()), 1u);
}

void VesselTreeToVesselTreeFilter::GenerateOutputInformation()
{
  GetOutput()->InitializeGeometry(GetInput()->GetTree());
}

void VesselTreeToVesselTreeFilter::PassOnSelection()
{
  GetOutput()->SetSelectionMode(GetInput()->GetSelectionMode());
  GetOutput()->SetSelectedVesselId(GetInput()->GetSelectedVesselId());
}

} // namespace vesk
