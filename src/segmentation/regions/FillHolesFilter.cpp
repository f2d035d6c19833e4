#include "segmentation/regions/FillHolesFilter.h"

#include "segmentation/Morphology.h"

namespace itk
{
using namespace segmentation;

template <typename TInputImage, typename TOutputImage>
void FillHolesFilter<TInputImage, TOutputImage>::GenerateData()
{
  // The output is never allocated or written: after a run with the switch off its buffer is the input's.
  if (m_FillHoles)
    this->GraftOutput(CloseWithUnitBall(*this->GetInput()));
  else
    this->GetOutput()->Graft(this->GetInput());
}

template class FillHolesFilter<ShortVolume, ShortVolume>;

} // namespace itk
