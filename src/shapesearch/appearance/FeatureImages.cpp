#include "shapesearch/appearance/FeatureImages.h"

#include "platform/common/Volumes.h"
#include "platform/pipeline/PixelConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace vesk
{
namespace
{

using ImageType = itk::Image<short, 3>;
using Values = std::vector<float>;

// The binomial kernel with a variance of one voxel.
constexpr std::array kGaussian{1 / 16.0f, 4 / 16.0f, 6 / 16.0f, 4 / 16.0f, 1 / 16.0f};
constexpr std::array kCentralDifference{-0.5f, 0.0f, 0.5f};

/// Repeats the voxels at the border.
Values Correlate(const Values& values, const ImageType& grid, unsigned int axis, std::span<const float> kernel)
{
  const std::ptrdiff_t stride = grid.GetOffsetTable()[axis];
  const auto length = static_cast<std::ptrdiff_t>(grid.GetBufferedRegion().GetSize(axis));

  Values result(values.size());
  for (std::ptrdiff_t line = 0; line < std::ssize(values); line += stride * length)
    for (std::ptrdiff_t position = 0; position < length; ++position)
      for (std::ptrdiff_t tap = 0; tap < std::ssize(kernel); ++tap)
      {
        const std::ptrdiff_t source =
          std::clamp<std::ptrdiff_t>(position + tap - std::ssize(kernel) / 2, 0, length - 1);
        for (std::ptrdiff_t i = 0; i < stride; ++i)
          result[line + position * stride + i] += kernel[tap] * values[line + source * stride + i];
      }
  return result;
}

/// Along a world axis, so that a model also suits a scan that is stored flipped or permuted.
Values Differentiate(const Values& values, const ImageType& grid, unsigned int worldAxis)
{
  Values result(values.size());
  for (unsigned int axis = 0; axis < 3; ++axis)
    if (const auto cosine = static_cast<float>(grid.GetDirection()(worldAxis, axis)); cosine != 0)
      std::ranges::transform(result, Correlate(values, grid, axis, kCentralDifference), result.begin(),
                             [cosine](float sum, float derivative) { return sum + cosine * derivative; });
  return result;
}

/// The kernels cannot enlarge a value, so only an oblique grid needs the clamp.
ImageType::Pointer ToImage(const Values& values, const ImageType& grid)
{
  const auto image = ImageType::New();
  image->CopyInformation(&grid);
  image->SetRegions(grid.GetBufferedRegion());
  image->Allocate();
  std::ranges::transform(values, image->GetBufferPointer(),
                         [](float value) { return Clamped<short>(std::round(value)); });
  return image;
}

} // namespace

FeatureImages MakeFeatureImages(const ImageType& image)
{
  const auto voxels = volumes::Voxels(image);
  Values smoothed(voxels.begin(), voxels.end());
  for (unsigned int axis = 0; axis < 3; ++axis)
    smoothed = Correlate(smoothed, image, axis, kGaussian);

  FeatureImages features{ToImage(smoothed, image)};
  FeatureImages secondDerivatives;
  for (unsigned int first = 0; first < 3; ++first)
  {
    const Values derivative = Differentiate(smoothed, image, first);
    features.push_back(ToImage(derivative, image));
    for (unsigned int second = first; second < 3; ++second)
      secondDerivatives.push_back(ToImage(Differentiate(derivative, image, second), image));
  }
  features.insert(features.end(), secondDerivatives.begin(), secondDerivatives.end());
  return features;
}

} // namespace vesk
