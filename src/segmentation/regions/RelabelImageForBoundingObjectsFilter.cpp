#include "segmentation/regions/RelabelImageForBoundingObjectsFilter.h"

#include "segmentation/ReservedValues.h"
#include "segmentation/Volumes.h"

namespace itk
{
using namespace segmentation;

template <typename TImage>
void RelabelImageForBoundingObjectsFilter<TImage>::VerifyInputInformation() const
{
  const TImage* mask = this->GetInput(0);
  const TImage* image = this->GetInput(1);
  if (!image)
    VESK_THROW("The image to restrict (input 1) is not set.");
  if (image->GetLargestPossibleRegion().GetSize() != mask->GetLargestPossibleRegion().GetSize())
    VESK_THROW("The image and the mask differ in size.");
}

template <typename TImage>
void RelabelImageForBoundingObjectsFilter<TImage>::GenerateData()
{
  const auto relabel = [this](short mask, short value) -> short {
    const bool inObject = mask == 1;
    if (!m_KeepImageValues)
      return inObject ? 1 : 0;
    return inObject || value == kPassThroughMarker ? value : kOutsideMarker;
  };

  this->AllocateOutputs();
  std::ranges::transform(Voxels(*this->GetInput(0)), Voxels(*this->GetInput(1)), this->GetOutput()->GetBufferPointer(),
                         relabel);
}

template class RelabelImageForBoundingObjectsFilter<ShortVolume>;

} // namespace itk
