#pragma once

#include "segmentation/Volumes.h"

#include <cmath>

/// What it costs to cut between two neighbouring voxels.
namespace itk::segmentation
{

/// A term whose weight is 0 or negative is left out.
struct CostWeights
{
  float m_PolarityWeight = 0; ///< per mille of the signed intensity difference; makes bright to dark dearer to cut
  float m_IntensitySigmaSquared = 64; ///< the squared intensity difference at which the intensity term falls to 1/e
  float m_IntensityWeight = 100;      ///< per cent
  float m_GradientWeight = 90;        ///< per cent
  float m_ZeroCrossingWeight = 60;    ///< per cent; taken off where the Laplacian changes sign
  float m_GradientMaximum = 15;       ///< the gradient at which the gradient term reaches 0
  float m_GradientExponent = 8;       ///< its whole part, and at least 1, is the power of the gradient term
};

/// Finite, and not negative unless `isSigned`. A weight beyond these has no meaning in the cost.
inline bool IsValidCostWeight(float value, bool isSigned)
{
  return std::isfinite(value) && (isSigned || value >= 0);
}

/// The curve that maps intensities to the range from 0 to 1024 before they are compared.
struct SigmoidShape
{
  double alpha; ///< width; a negative one mirrors the curve, and 0 makes it a step with 512 at the centre
  double beta;  ///< centre
};

void ApplySigmoid(const SigmoidShape& shape, std::span<float> intensities);

struct VoxelFeatures
{
  float intensity; ///< after the sigmoid
  float gradient;
  float laplacian;
};

/// The smallest capacity of an unconstrained edge. It is not 0, so that every voxel stays connected.
constexpr float kSmallestEdgeWeight = 1e-13f;

/// The capacity of the edge from `p` to `q`: high within a uniform region, low across a boundary.
float EdgeWeight(const CostWeights& weights, float gradientMinimum, const VoxelFeatures& p, const VoxelFeatures& q);

/// The intensity term alone, and at least 0. Of the weights only the polarity and the sigma count.
float IntensityEdgeWeight(const CostWeights& weights, float p, float q);

/// The values that a pixel type can hold.
struct PixelRange
{
  double lowest, highest;
  bool wholeNumbers;

  template <typename TPixel>
  static constexpr PixelRange Of()
  {
    using Limits = std::numeric_limits<TPixel>;
    return {Limits::lowest(), Limits::max(), Limits::is_integer};
  }
};

/// Gaussian derivatives with a sigma of 1 mm. A voxel has the same buffer offset as in the image they come from.
struct FeatureImages
{
  FloatVolume::Pointer m_GradientImage;
  FloatVolume::Pointer m_LaplacianImage;
  float m_GradientMinimum = 0; ///< at most 255
};

/// The features are clamped and truncated to `range`, that of the segmented image's own pixel type: faint sign
/// changes of an integer image's Laplacian vanish, and an unsigned image has none.
///
/// An image of up to four slices is filled up to four with its last, and its sigma is one voxel. Throws
/// `ExceptionObject` for fewer than four voxels along x or y.
FeatureImages MakeFeatureImages(const FloatVolume& image, const PixelRange& range);

} // namespace itk::segmentation
