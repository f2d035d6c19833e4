#include "formats/images/ComplexBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vesk
{

void ComplexBlocks::CalculateAmplitudeImage(float* data, std::size_t valuesPerSlice, std::size_t slices)
{
  // No amplitude lies behind its components, so a forward pass overwrites nothing that it still needs.
  for (std::size_t slice = 0; slice < slices; ++slice)
  {
    const float* first = data + 2 * slice * valuesPerSlice;
    const float* second = first + valuesPerSlice;
    std::transform(first, second, second, data + slice * valuesPerSlice, [](double a, double b) {
      return static_cast<float>(std::min(std::sqrt(a * a + b * b), kLargestAmplitude));
    });
  }
}

void ComplexBlocks::SortRealAndImaginary(void* data, std::size_t blockBytes, std::size_t pairs)
{
  auto* blocks = static_cast<std::byte*>(data);
  const std::vector<std::byte> unsorted(blocks, blocks + 2 * pairs * blockBytes);
  for (std::size_t block = 0; block < 2 * pairs; ++block)
  {
    const std::size_t place = block % 2 * pairs + block / 2;
    std::copy_n(unsorted.data() + block * blockBytes, blockBytes, blocks + place * blockBytes);
  }
}

} // namespace vesk
