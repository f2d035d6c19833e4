#include "segmentation/tumour/HomogeneousTumorSegmentationFilter.h"

#include "segmentation/graphcut/GraphCutSegmentationGridGraphFilter.h"
#include "segmentation/regions/FillAllHolesFilter.h"

namespace itk
{

template <typename TInputImage, typename TOutputImage>
void HomogeneousTumorSegmentationFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto cut = GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>::New();
  cut->SetInput(segmentation::Detached(*this->GetInput()));
  cut->SetSeedImage(this->m_SeedImage);

  const auto fillHoles = FillAllHolesFilter<TOutputImage, TOutputImage>::New();
  fillHoles->SetInput(cut->GetOutput());
  this->GraftResultOf(*fillHoles);
}

#define VESK_INSTANTIATE(TInput, TOutput)                                                                              \
  template class HomogeneousTumorSegmentationFilter<Image<TInput, 3>, Image<TOutput, 3>>;
VESK_FOR_EACH_SEGMENTATION(VESK_INSTANTIATE)

} // namespace itk
