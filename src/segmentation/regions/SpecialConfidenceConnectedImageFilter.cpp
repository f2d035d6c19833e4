#include "segmentation/regions/SpecialConfidenceConnectedImageFilter.h"

#include "platform/pipeline/PixelConversion.h"
#include "segmentation/Morphology.h"
#include "segmentation/ReservedValues.h"

#include <itkConfidenceConnectedImageFilter.h>
#include <itkConnectedThresholdImageFilter.h>

#include <cmath>

namespace itk
{
using namespace segmentation;

namespace
{

struct RegionStatistics
{
  std::size_t count = 0;
  double mean = 0;
  double variance = 0;
};

RegionStatistics MeasureRegion(std::span<const short> values, std::span<const short> region)
{
  RegionStatistics result;
  double sum = 0, sumOfSquares = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (region[i] > 0 && values[i] >= kLowestIntensity)
    {
      ++result.count;
      sum += values[i];
      sumOfSquares += values[i] * values[i];
    }

  const auto count = static_cast<double>(result.count);
  if (result.count > 0)
    result.mean = sum / count;
  if (result.count > 1)
    result.variance = std::max(0.0, (sumOfSquares - sum * sum / count) / (count - 1));
  return result;
}

} // namespace

template <typename TInputImage, typename TOutputImage>
SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::SpecialConfidenceConnectedImageFilter()
  : m_ConfidenceConnectedFilter(ConfidenceConnectedFilterType::New())
{}

template <typename TInputImage, typename TOutputImage>
SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::~SpecialConfidenceConnectedImageFilter() = default;

template <typename TInputImage, typename TOutputImage>
void SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::AddSeed(const IndexType& seed)
{
  m_ConfidenceConnectedFilter->AddSeed(seed);
  this->Modified();
}

template <typename TInputImage, typename TOutputImage>
void SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::ClearSeeds()
{
  m_ConfidenceConnectedFilter->ClearSeeds();
  this->Modified();
}

template <typename TInputImage, typename TOutputImage>
ModifiedTimeType SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::GetMTime() const
{
  return std::max(Superclass::GetMTime(), m_ConfidenceConnectedFilter->GetMTime());
}

template <typename TInputImage, typename TOutputImage>
void SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::GenerateData()
{
  // The closed first region is read as its voxels above 0, so the first growth must mark them with a positive value.
  if (m_ConfidenceConnectedFilter->GetReplaceValue() <= 0)
    VESK_THROW("The replace value must be positive.");
  const auto input = Detached(*this->GetInput());
  m_ConfidenceConnectedFilter->SetInput(input);
  m_ConfidenceConnectedFilter->UpdateLargestPossibleRegion();
  const auto firstRegion = CloseWithUnitBall(*m_ConfidenceConnectedFilter->GetOutput());

  const RegionStatistics statistics = MeasureRegion(Voxels(*input), Voxels(*firstRegion));
  m_Mean = statistics.mean;
  m_Variance = statistics.variance;

  if (statistics.count > 0)
    GrowFinalRegion(*input);
  else
    this->GraftOutput(NewVolumeOn<short>(*input));
}

template <typename TInputImage, typename TOutputImage>
void SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>::GrowFinalRegion(const TInputImage& input)
{
  const double tolerance = m_ConfidenceConnectedFilter->GetMultiplier() * std::sqrt(m_Variance);

  const auto grower = ConnectedThresholdImageFilter<TInputImage, TOutputImage>::New();
  grower->SetInput(&input);
  grower->SetLower(vesk::Clamped<short>(m_Mean - tolerance));
  grower->SetUpper(vesk::Clamped<short>(m_Mean + tolerance));
  grower->SetReplaceValue(m_ConfidenceConnectedFilter->GetReplaceValue());
  for (const IndexType& seed : m_ConfidenceConnectedFilter->GetSeeds())
    grower->AddSeed(seed);
  this->GraftResultOf(*grower);
}

template class SpecialConfidenceConnectedImageFilter<ShortVolume, ShortVolume>;

} // namespace itk
