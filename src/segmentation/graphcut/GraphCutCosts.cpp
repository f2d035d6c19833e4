#include "segmentation/graphcut/GraphCutCosts.h"

#include <itkGradientMagnitudeRecursiveGaussianImageFilter.h>
#include <itkLaplacianRecursiveGaussianImageFilter.h>
#include <itkSigmoidImageFilter.h>

#include <cmath>
#include <limits>

namespace itk::segmentation
{
namespace
{

constexpr float kSigmoidMaximum = 1024;
constexpr double kFeatureSigmaMM = 1.0;
constexpr float kLargestGradientMinimum = 255;

/// ITK's recursive Gaussian needs that many voxels along each axis.
constexpr SizeValueType kFewestSlices = 4;

float Similarity(const CostWeights& weights, float difference)
{
  return std::exp(-(difference * difference) / weights.m_IntensitySigmaSquared);
}

float IntensityTerm(const CostWeights& weights, float p, float q)
{
  return weights.m_PolarityWeight / 1000 * (p - q) + Similarity(weights, p - q);
}

float GradientTerm(const CostWeights& weights, float gradientMinimum, float p, float q)
{
  const float range = weights.m_GradientMaximum - gradientMinimum;
  const auto flatness = [&](float gradient) { return 1 - (gradient - gradientMinimum) / range; };
  const float base = std::max((flatness(q) + flatness(p)) * 0.5f, 0.0f);

  const double power = weights.m_GradientExponent >= 2 ? std::trunc(weights.m_GradientExponent) : 1;
  return static_cast<float>(std::pow(base, power));
}

bool ChangesSign(float p, float q)
{
  return (p < 0 && q > 0) || (p > 0 && q < 0);
}

FloatVolume::ConstPointer WithEnoughSlices(const FloatVolume& image)
{
  const Size<3> size = image.GetBufferedRegion().GetSize();
  if (size[2] > kFewestSlices)
    return &image;

  // An image without slices has nothing to copy, and no voxel that reads the features.
  const auto padded = FloatVolume::New();
  padded->SetRegions(Size<3>{{size[0], size[1], kFewestSlices}});
  padded->Allocate(/*initializePixels=*/true);
  const SizeValueType sliceSize = size[0] * size[1];
  for (SizeValueType z = 0; z < kFewestSlices && size[2] > 0; ++z)
    std::copy_n(image.GetBufferPointer() + std::min(z, size[2] - 1) * sliceSize, sliceSize,
                padded->GetBufferPointer() + z * sliceSize);
  return padded;
}

template <typename TFilter>
FloatVolume::Pointer ComputeFeature(TFilter& filter, const FloatVolume& image, const PixelRange& range)
{
  filter.SetInput(Detached(image));
  filter.SetSigma(kFeatureSigmaMM);
  filter.Update();

  if (range.wholeNumbers)
    for (float& value : Voxels(*filter.GetOutput()))
      value = static_cast<float>(std::trunc(std::clamp<double>(value, range.lowest, range.highest)));
  return filter.GetOutput();
}

} // namespace

void ApplySigmoid(const SigmoidShape& shape, std::span<float> intensities)
{
  Functor::Sigmoid<float, float> sigmoid;
  // A width of 0 would turn the voxels at the centre into NaN, and they may be the whole object.
  sigmoid.SetAlpha(shape.alpha != 0 ? shape.alpha : std::numeric_limits<double>::min());
  sigmoid.SetBeta(shape.beta);
  sigmoid.SetOutputMinimum(0);
  sigmoid.SetOutputMaximum(kSigmoidMaximum);
  std::ranges::transform(intensities, intensities.begin(), sigmoid);
}

float EdgeWeight(const CostWeights& weights, float gradientMinimum, const VoxelFeatures& p, const VoxelFeatures& q)
{
  float weight = 0;
  if (weights.m_GradientWeight > 0)
    weight += weights.m_GradientWeight / 100 * GradientTerm(weights, gradientMinimum, p.gradient, q.gradient);
  if (weights.m_IntensityWeight > 0)
    weight += weights.m_IntensityWeight / 100 * IntensityTerm(weights, p.intensity, q.intensity);
  if (weights.m_ZeroCrossingWeight > 0 && ChangesSign(p.laplacian, q.laplacian))
    weight -= weights.m_ZeroCrossingWeight / 100;

  // A sigma or a gradient range of 0 can give NaN, which fails this test too.
  return weight > 0 ? weight : kSmallestEdgeWeight;
}

float IntensityEdgeWeight(const CostWeights& weights, float p, float q)
{
  const auto weight = static_cast<float>(Similarity(weights, p - q) + weights.m_PolarityWeight * 0.001 * (p - q));
  return weight > 0 ? weight : 0;
}

FeatureImages MakeFeatureImages(const FloatVolume& image, const PixelRange& range)
{
  const auto source = WithEnoughSlices(image);
  const auto gradientFilter = GradientMagnitudeRecursiveGaussianImageFilter<FloatVolume, FloatVolume>::New();
  gradientFilter->SetNormalizeAcrossScale(true);

  FeatureImages features;
  features.m_LaplacianImage =
    ComputeFeature(*LaplacianRecursiveGaussianImageFilter<FloatVolume, FloatVolume>::New(), *source, range);
  features.m_GradientImage = ComputeFeature(*gradientFilter, *source, range);
  features.m_GradientMinimum = kLargestGradientMinimum;
  for (const float gradient : Voxels(*features.m_GradientImage))
    features.m_GradientMinimum = std::min(features.m_GradientMinimum, gradient);
  return features;
}

} // namespace itk::segmentation
