#include "pipelines/labels/FillHolesInSlices.h"

#include "picture/ElementType.h"

#include <span>
#include <vector>

namespace vesk
{
namespace
{

constexpr int kReachedFromBorder = 3;

/// Marks the seed, if it is background, and all background that is joined to it. `pending` is scratch space.
template <class T>
void FloodFillBackground(std::span<T> slice, std::size_t width, std::size_t seed, std::vector<std::size_t>& pending)
{
  const auto reach = [&](std::size_t pixel) {
    if (slice[pixel] != 0)
      return;
    slice[pixel] = kReachedFromBorder;
    pending.push_back(pixel);
  };

  reach(seed);
  while (!pending.empty())
  {
    const std::size_t pixel = pending.back();
    pending.pop_back();

    const std::size_t x = pixel % width;
    if (pixel >= width)
      reach(pixel - width);
    if (pixel + width < slice.size())
      reach(pixel + width);
    if (x > 0)
      reach(pixel - 1);
    if (x + 1 < width)
      reach(pixel + 1);
  }
}

template <class T>
void FillHolesInSlice(std::span<T> slice, std::size_t width, std::vector<std::size_t>& pending)
{
  for (std::size_t x = 0; x < width; ++x)
  {
    FloodFillBackground(slice, width, x, pending);
    FloodFillBackground(slice, width, slice.size() - width + x, pending);
  }
  for (std::size_t rowStart = 0; rowStart < slice.size(); rowStart += width)
  {
    FloodFillBackground(slice, width, rowStart, pending);
    FloodFillBackground(slice, width, rowStart + width - 1, pending);
  }

  for (T& pixel : slice)
    pixel = pixel == kReachedFromBorder ? 0 : 1;
}

} // namespace

void FillHolesInSlices(veskIpPicDescriptor* pic)
{
  if (!pic || !pic->data || pic->n[0] == 0 || pic->n[1] == 0)
    return;

  const auto fillAs = [pic]<class T>() {
    const std::size_t width = pic->n[0], sliceSize = width * pic->n[1];
    std::vector<std::size_t> pending;
    for (std::size_t z = 0; z < pic->n[2]; ++z)
      FillHolesInSlice(std::span(static_cast<T*>(pic->data) + z * sliceSize, sliceSize), width, pending);
  };

  if ((pic->type == kPicSigned || pic->type == kPicUnsigned) && pic->bpe == 64)
    fillAs.operator()<std::uint64_t>();
  else
    VisitElementType(pic->type, pic->bpe, fillAs);
}

} // namespace vesk
