#include "segmentation/regions/RelabelImageForBoundingObjectsFilter.h"

#include "segmentation/ReservedValues.h"
#include "segmentation/Volumes.h"

namespace itk
{
using namespace segmentation;

template <typename TImage>
void RelabelImageForBoundingObjectsFilter<TImage>::VerifyInputInformation() const
{
  // A pipe connects input 1 untyped, and ITK's typed getter would read another image type as this one.
  const auto* mask = dynamic_cast<const TImage*>(this->ProcessObject::GetInput(0));
  const auto* image = dynamic_cast<const TImage*>(this->ProcessObject::GetInput(1));
  if (!this->ProcessObject::GetInput(1))
    VESK_THROW("The image to restrict (input 1) is not set.");
  if (!mask || !image)
    VESK_THROW("The mask and the image must both have the filter's pixel type.");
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
