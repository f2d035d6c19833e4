#include "platform/pipeline/PixelConversion.h"

#include <algorithm>

namespace vesk
{
namespace
{

void ConvertVolume(const Image& from, unsigned fromStep, Image& to, unsigned toStep)
{
  if (from.GetPixelType() == to.GetPixelType())
    return to.SetVolume(from.GetVolumeData(fromStep), toStep);

  const auto convertFrom = [&](auto source) {
    to.VisitVoxels(
      [&]<class T>(std::span<T> target) {
        std::ranges::transform(source, target.begin(), [](double value) { return Clamped<T>(value); });
      },
      toStep);
  };
  from.VisitVoxels(convertFrom, fromStep);
}

/// Volumes of different owners may be neighbours by chance, but one of them would not keep the other alive.
bool AreOneBlock(const Image& image, unsigned firstStep, unsigned timeSteps)
{
  const std::shared_ptr<void>& first = image.GetSharedVolume(firstStep);
  for (unsigned step = 1; step < timeSteps; ++step)
  {
    const std::shared_ptr<void>& volume = image.GetSharedVolume(firstStep + step);
    const bool sameOwner = !volume.owner_before(first) && !first.owner_before(volume);
    if (!sameOwner || volume.get() != static_cast<std::byte*>(first.get()) + step * image.GetVolumeBytes())
      return false;
  }
  return true;
}

} // namespace

std::shared_ptr<void> GetVoxelsAs(const Image& image, PixelType type, unsigned firstStep, unsigned timeSteps)
{
  if (AreOneBlock(image, firstStep, timeSteps) && type == image.GetPixelType())
    return image.GetSharedVolume(firstStep);

  const auto copy = Image::New();
  copy->Initialize(type, {image.GetDimension(0), image.GetDimension(1), image.GetDimension(2), timeSteps});
  for (unsigned step = 0; step < timeSteps; ++step)
    ConvertVolume(image, firstStep + step, *copy, step);
  return copy->GetSharedVolume();
}

} // namespace vesk
