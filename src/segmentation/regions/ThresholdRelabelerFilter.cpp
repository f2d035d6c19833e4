#include "segmentation/regions/ThresholdRelabelerFilter.h"

#include "segmentation/Volumes.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkConnectedComponentImageFilter.h>

#include <cstdint>
#include <vector>

namespace itk
{
using namespace segmentation;

namespace
{

/// A noisy CT has more components than a short can number.
using Label = std::uint32_t;

/// Components are numbered from 1 in memory order, so the first of equal sizes is the earliest.
Label LargestComponent(std::span<const Label> labels, std::size_t componentCount)
{
  std::vector<std::size_t> sizes(componentCount);
  for (const Label label : labels)
    if (label != 0)
      ++sizes[label - 1];
  return static_cast<Label>(std::ranges::max_element(sizes) - sizes.begin()) + 1;
}

} // namespace

template <typename TInputImage, typename TOutputImage>
void ThresholdRelabelerFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto window = BinaryThresholdImageFilter<TInputImage, ByteVolume>::New();
  window->SetInput(Detached(*this->GetInput()));
  window->SetLowerThreshold(static_cast<short>(m_LowerThreshold));
  window->SetUpperThreshold(static_cast<short>(m_UpperThreshold));

  const auto components = ConnectedComponentImageFilter<ByteVolume, Volume<Label>>::New();
  components->SetInput(window->GetOutput());
  components->Update();

  const Volume<Label>& labels = *components->GetOutput();
  const Label largest = LargestComponent(Voxels(labels), components->GetObjectCount());
  this->GraftOutput(MapVoxels<short>(labels, [&](Label label) { return label == largest ? m_ForegroundValue : 0; }));
}

template <typename TInputImage, typename TOutputImage>
void ThresholdRelabelerFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << " Lower Threshold: " << m_LowerThreshold << '\n';
  os << indent << " Upper Threshold: " << m_UpperThreshold << '\n';
}

template class ThresholdRelabelerFilter<ShortVolume, ShortVolume>;

} // namespace itk
