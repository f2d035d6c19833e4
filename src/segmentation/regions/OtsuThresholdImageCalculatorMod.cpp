#include "segmentation/regions/OtsuThresholdImageCalculatorMod.h"

#include "segmentation/regions/MinimumMaximumImageCalculatorMod.h"

#include <cmath>
#include <vector>

namespace itk
{
using namespace segmentation;

namespace
{

/// The last bin of the darker class; 0 for an empty histogram. The sums are whole numbers and so exact: all splits
/// within a gap of empty bins tie, and the lowest wins.
std::size_t BestSplit(const std::vector<double>& counts)
{
  double total = 0, totalMoment = 0;
  for (std::size_t bin = 0; bin < counts.size(); ++bin)
  {
    total += counts[bin];
    totalMoment += static_cast<double>(bin) * counts[bin];
  }

  std::size_t best = 0;
  double bestVariance = -1, darker = 0, darkerMoment = 0;
  for (std::size_t bin = 0; bin < counts.size(); ++bin)
  {
    if (counts[bin] == 0)
      continue;
    darker += counts[bin];
    darkerMoment += static_cast<double>(bin) * counts[bin];

    const double brighter = total - darker;
    const double gap = brighter > 0 ? (totalMoment - darkerMoment) / brighter - darkerMoment / darker : 0;
    if (const double variance = darker * brighter * gap * gap; variance > bestVariance)
    {
      bestVariance = variance;
      best = bin;
    }
  }
  return best;
}

/// Otsu's threshold of the voxels from `lowest` to `highest`. `binAt` turns a distance from `lowest`, measured in bin
/// widths, into a bin number, and so decides to which bin an edge belongs.
template <typename TPixel, typename TBinAt>
TPixel ThresholdInRange(std::span<const TPixel> voxels, TPixel lowest, TPixel highest, unsigned int bins, TBinAt binAt)
{
  if (lowest >= highest)
    return lowest;

  const double binsPerUnit = bins / static_cast<double>(highest - lowest);
  std::vector<double> counts(bins);
  for (const TPixel value : voxels)
    if (lowest <= value && value <= highest)
    {
      const double bin = binAt((value - lowest) * binsPerUnit);
      ++counts[bin < bins ? static_cast<std::size_t>(bin) : bins - 1];
    }
  return static_cast<TPixel>(static_cast<double>(BestSplit(counts) + 1) / binsPerUnit + lowest);
}

} // namespace

template <typename TImage>
void OtsuThresholdImageCalculatorBase<TImage>::Compute()
{
  if (m_Image && !Voxels(*m_Image).empty())
    m_Threshold = ThresholdOf(*m_Image);
}

template <typename TImage>
void OtsuThresholdImageCalculatorBase<TImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Threshold: " << m_Threshold << '\n';
  os << indent << "NumberOfHistogramBins: " << m_NumberOfHistogramBins << '\n';
  os << indent << "Image: " << m_Image.GetPointer() << '\n';
}

template <typename TImage>
auto OtsuThresholdImageCalculatorMod<TImage>::ThresholdOf(const TImage& image) const -> PixelType
{
  const auto [lowest, highest] = TissueRange(image);
  return ThresholdInRange(Voxels(image), lowest, highest, this->GetNumberOfHistogramBins(),
                          [](double position) { return std::max(std::ceil(position) - 1, 0.0); });
}

template <typename TImage>
auto OtsuThresholdImageCalculatorMod2<TImage>::ThresholdOf(const TImage& image) const -> PixelType
{
  const auto extremes = MinimumMaximumImageCalculatorMod<TImage>::New();
  extremes->SetImage(&image);
  extremes->SetRegion(image.GetBufferedRegion());
  extremes->Compute();

  return ThresholdInRange(Voxels(image), std::max(extremes->GetMinimum(), m_LowerBound),
                          std::min(extremes->GetMaximum(), m_UpperBound), this->GetNumberOfHistogramBins(),
                          [](double position) { return std::floor(position); });
}

template class OtsuThresholdImageCalculatorBase<ShortVolume>;
template class OtsuThresholdImageCalculatorBase<FloatVolume>;
template class OtsuThresholdImageCalculatorMod<ShortVolume>;
template class OtsuThresholdImageCalculatorMod2<FloatVolume>;

} // namespace itk
