#pragma once

/// Voxel values that carry a meaning instead of an intensity.
namespace itk::segmentation
{

/// A seed image has the pixel type and the size of the image that it marks. Every other value is unmarked.
/// In a signed 8-bit image the two seeds read as -1 and -2.
template <typename TPixel>
constexpr TPixel kObjectSeed = static_cast<TPixel>(255);
template <typename TPixel>
constexpr TPixel kBackgroundSeed = static_cast<TPixel>(254);

/// In a short image, a voxel outside a threshold window or a bounding object.
constexpr short kOutsideMarker = -32766;

/// In a short image, a voxel that is handed from filter to filter and not computed.
constexpr short kPassThroughMarker = -32765;

/// The lowest value of a short image that is an intensity.
constexpr short kLowestIntensity = kPassThroughMarker + 1;

} // namespace itk::segmentation
