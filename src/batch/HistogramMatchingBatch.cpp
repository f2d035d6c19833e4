#include "batch/HistogramMatchingBatch.h"

#include "platform/common/Log.h"
#include "platform/common/Volumes.h"
#include "platform/pipeline/ImageCast.h"

#include <itkRescaleIntensityImageFilter.h>
#include <itkScalarImageToHistogramGenerator.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace itk
{
namespace
{

using vesk::volumes::MapVoxels;
using vesk::volumes::Voxels;
using ImageType = Batch::ImageType;
using HistogramGenerator = Statistics::ScalarImageToHistogramGenerator<ImageType>;
using Histogram = HistogramGenerator::HistogramType;
using Frequencies = std::vector<Histogram::AbsoluteFrequencyType>;

constexpr double kTargetIntensity = 100;
constexpr float kSmallestUsualFactor = 0.75f;
constexpr float kLargestUsualFactor = 1.25f;

constexpr unsigned kBins = 256;
constexpr unsigned kBackgroundBins = 20;
constexpr unsigned kMarginBins = 5; // at either end, where no peak is sought
constexpr unsigned kPeakRadiusBins = 3;
constexpr double kSmallestRelativeHeight = 0.5;

ImageType::Pointer Rescaled(const ImageType* image, int minimum, int maximum)
{
  auto rescaler = RescaleIntensityImageFilter<ImageType, ImageType>::New();
  rescaler->SetInput(image);
  rescaler->SetOutputMinimum(static_cast<float>(minimum));
  rescaler->SetOutputMaximum(static_cast<float>(maximum));
  rescaler->UpdateLargestPossibleRegion();
  return rescaler->GetOutput();
}

Histogram::ConstPointer HistogramOf(const vesk::Image* image)
{
  const auto [minimum, maximum] = image->ComputeScalarRange();
  // ITK counts NaN in the middle bin, where a masked-out background would pass for the peak. It drops minus infinity.
  const auto voxels = MapVoxels<float>(*vesk::CastToItkImage<ImageType>(image),
                                       [](float value) { return std::isnan(value) ? -INFINITY : value; });
  auto generator = HistogramGenerator::New();
  generator->SetInput(voxels);
  generator->SetNumberOfBins(kBins);
  generator->SetAutoHistogramMinimumMaximum(false);
  generator->SetHistogramMin(minimum);
  generator->SetHistogramMax(maximum);
  generator->Compute();
  return generator->GetOutput();
}

unsigned RightmostPeakAbove(const Frequencies& frequencies, double threshold)
{
  for (unsigned bin = kBins - 1 - kMarginBins; bin >= kMarginBins; --bin)
  {
    const auto neighbourhood = std::span(frequencies).subspan(bin - kPeakRadiusBins, 2 * kPeakRadiusBins + 1);
    if (frequencies[bin] > threshold && frequencies[bin] == std::ranges::max(neighbourhood))
      return bin;
  }
  return 0;
}

} // namespace

bool HistogramMatchingBatch::StartMatching()
{
  std::ofstream outliers = OpenReport("outliers.txt");
  return ForEachFile([&](const InputFile& file) { return Match(file, outliers); }) && outliers.good();
}

Batch::Outcome HistogramMatchingBatch::Match(const InputFile& file, std::ostream& outliers) const
{
  const ImageType::Pointer original = ReadImage(file.path);
  if (!original)
    return Outcome::EndOfRun;

  const ImageType::Pointer image = Rescaled(original, m_Min, m_Max);
  const auto factor = static_cast<float>(kTargetIntensity / FindRightPeak(vesk::ITKImageImport(image)));
  const bool usual = factor >= kSmallestUsualFactor && factor <= kLargestUsualFactor;
  if (!usual)
    outliers << file.baseName << ' ' << factor << std::endl;
  VESK_PRINT << "Scalefactor: " << factor;
  if (!std::isfinite(factor))
  {
    VESK_WARN << "itkHistogramMatchingBatch: No factor moves the peak of " << file.path << " to " << kTargetIntensity;
    return Outcome::Skipped;
  }

  for (float& value : Voxels(*image))
    value *= factor;
  SaveResult(image, file.baseName + "HistogramMatched.mhd");
  return Outcome::Written;
}

float HistogramMatchingBatch::FindRightPeak(const vesk::Image* image)
{
  const Histogram::ConstPointer histogram = HistogramOf(image);
  Frequencies frequencies(kBins);
  for (unsigned bin = 0; bin < kBins; ++bin)
    frequencies[bin] = histogram->GetFrequency(bin);

  const auto highest = std::max_element(frequencies.begin() + kBackgroundBins, frequencies.end());
  VESK_PRINT << "maximum: " << *highest << ", in bin " << highest - frequencies.begin();

  const unsigned peak = RightmostPeakAbove(frequencies, kSmallestRelativeHeight * *highest);
  VESK_PRINT << "leftmost peak: " << peak;
  return static_cast<float>(histogram->GetMeasurement(peak, /*dimension=*/0));
}

void HistogramMatchingBatch::PrintHistogram(const Statistics::Histogram<double>* histogram)
{
  for (unsigned bin = 0; bin < histogram->GetSize(0); ++bin)
    VESK_PRINT << bin << ", " << histogram->GetFrequency(bin, 0) << ", " << histogram->GetMeasurement(bin, 0);
}

} // namespace itk
