#pragma once

#include "shapemodel/LandmarkAppearanceModel.h"

#include <span>

namespace vesk
{

/// Which pairs of neighbouring samples are counted.
enum class TextureDirections
{
  Diagonal, ///< only those along (1, 1, 1)
  All       ///< those along each of the 13 directions, one direction at a time
};

/// The grey-level co-occurrence features of a cube, as means and standard deviations over the directions.
///
/// The values are those of ITK's ScalarImageToTextureFeaturesFilter with 8 bins over the grey values −256 to 256, which
/// would run a pipeline for every direction of every cube. They are NaN when a direction has no pair in that range.
class CubeTexture
{
public:
  /// `samples` holds side³ values, x fastest.
  CubeTexture(std::span<const float> samples, int side, TextureDirections directions);

  double Mean(itk::TextureFeatureName feature) const { return m_Means.at(static_cast<std::size_t>(feature)); }
  double Deviation(itk::TextureFeatureName feature) const { return m_Deviations.at(static_cast<std::size_t>(feature)); }

  /// One value for each feature, in the order of their names.
  using Values = std::array<double, static_cast<std::size_t>(itk::TextureFeatureName::InvalidFeatureName)>;

private:
  Values m_Means{};
  Values m_Deviations{};
};

} // namespace vesk
