#pragma once

#include "platform/common/Error.h"
#include "platform/common/Object.h"

#include <itkIsolatedConnectedImageFilter.h>

namespace itk
{

/// ITK's filter reads its output at the seeds unchecked. This one throws `ExceptionObject` for a seed outside the
/// image.
template <typename TInputImage, typename TOutputImage>
class CheckedIsolatedConnectedImageFilter : public IsolatedConnectedImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(CheckedIsolatedConnectedImageFilter, IsolatedConnectedImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

protected:
  CheckedIsolatedConnectedImageFilter() = default;

  void GenerateData() override
  {
    for (const auto* seeds : {&this->GetSeeds1(), &this->GetSeeds2()})
      for (const auto& seed : *seeds)
        if (!this->GetInput()->GetLargestPossibleRegion().IsInside(seed))
          VESK_THROW("The seed " << seed << " lies outside the image.");
    Superclass::GenerateData();
  }
};

} // namespace itk
