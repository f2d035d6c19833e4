#pragma once

#include <cstddef>

namespace vesk
{

/// Operations on complex slices that are stored as two blocks each, one for either component.
struct ComplexBlocks
{
  /// Larger amplitudes are cut off.
  static constexpr double kLargestAmplitude = 4096;

  /// Turns the two blocks of each slice into one block of amplitudes. These end up in the first half of `data`.
  static void CalculateAmplitudeImage(float* data, std::size_t valuesPerSlice, std::size_t slices);

  /// Puts the first blocks of all pairs before their second blocks, and keeps the order within both groups.
  static void SortRealAndImaginary(void* data, std::size_t blockBytes, std::size_t pairs);
};

} // namespace vesk
