#include "batch/AtrophyAssessor.h"

#include "batch/ImageSizes.h"
#include "platform/common/Log.h"
#include "platform/common/Volumes.h"

#include <algorithm>
#include <cmath>

namespace itk
{
namespace
{

using vesk::volumes::NewVolumeOn;
using vesk::volumes::Voxels;

constexpr float kSmallestDeviation = 1;
constexpr float kLargestScore = 3;

float AtrophyScore(float value, float mean, float deviation)
{
  return std::clamp((mean - value) / std::max(kSmallestDeviation, deviation), 0.0f, kLargestScore);
}

} // namespace

bool AtrophyAssessor::CreateAtrophyMaps()
{
  if (!m_MeanImage || !m_StdImage)
  {
    VESK_ERROR << "itkAtrophyAssessor: The atlas needs a mean and a standard-deviation image";
    return false;
  }
  if (IsMaskMissing())
    return false;

  return ForEachFile([this](const InputFile& file) {
    const ImageType::Pointer image = ReadImage(file.path);
    if (!image)
      return Outcome::EndOfRun;
    if (!HaveEqualSizes(*image, *m_MeanImage) || !HaveEqualSizes(*image, *m_StdImage))
    {
      VESK_INFO << "itkAtrophyAssessor: Size mismatch between atlas and input image";
      return Outcome::EndOfRun;
    }
    if (!MaskFits(*image))
      return Outcome::EndOfRun;
    SaveResult(MapOf(*image), file.baseName + "AtrophyMap.mhd");
    return Outcome::Written;
  });
}

bool AtrophyAssessor::CalculateGlobalAtrophy()
{
  if (IsMaskMissing())
    return false;

  std::ofstream indices = OpenReport(m_OutputFileName + ".txt");
  const bool complete = ForEachFile([&](const InputFile& file) {
    const ImageType::Pointer map = ReadImage(file.path);
    if (!map || !MaskFits(*map))
      return Outcome::EndOfRun;
    const float index = IndexOf(*map);
    VESK_INFO << "Global atrophy index: " << index;
    indices << file.baseName << ", " << index << std::endl;
    return Outcome::Written;
  });
  return complete && indices.good();
}

bool AtrophyAssessor::IsMaskMissing() const
{
  const bool missing = m_UseMask && !m_MaskImage;
  if (missing)
    VESK_ERROR << "itkAtrophyAssessor: No mask image is set";
  return missing;
}

bool AtrophyAssessor::MaskFits(const ImageType& image) const
{
  const bool fits = !m_UseMask || HaveEqualSizes(image, *m_MaskImage);
  if (!fits)
    VESK_INFO << "itkAtrophyAssessor: Size mismatch between mask and input image";
  return fits;
}

Batch::ImageType::Pointer AtrophyAssessor::MapOf(const ImageType& image) const
{
  const auto values = Voxels(image);
  const auto means = Voxels(*m_MeanImage);
  const auto deviations = Voxels(*m_StdImage);

  const ImageType::Pointer map = NewVolumeOn<float>(*m_MeanImage);
  const auto scores = Voxels(*map);
  for (std::size_t i = 0; i < scores.size(); ++i)
    scores[i] = AtrophyScore(values[i], means[i], deviations[i]);

  // A voxel outside the mask is 0 even where the scan is no number, as it often is beyond the brain.
  if (m_UseMask)
    std::ranges::transform(scores, Voxels(*m_MaskImage), scores.begin(), [](float score, float weight) {
      const float wholeWeight = std::trunc(weight);
      return wholeWeight == 0 ? 0.0f : score * wholeWeight;
    });
  return map;
}

float AtrophyAssessor::IndexOf(const ImageType& map) const
{
  const auto scores = Voxels(map);
  const float* weights = m_UseMask ? m_MaskImage->GetBufferPointer() : nullptr;

  // In single precision the sum over a whole brain is wrong in its second digit.
  double sum = 0;
  double totalWeight = 0;
  for (std::size_t i = 0; i < scores.size(); ++i)
  {
    const double weight = weights ? weights[i] : 1.0;
    if (weight == 0)
      continue; // where the score may be NaN
    sum += weight * scores[i];
    totalWeight += weight;
  }
  return static_cast<float>(sum / totalWeight);
}

} // namespace itk
