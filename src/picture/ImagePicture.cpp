#include "picture/ImagePicture.h"

#include "platform/common/Error.h"
#include "platform/data/Image.h"

#include <algorithm>

namespace vesk
{
namespace
{

std::uint32_t TypeCodeOf(PixelType type)
{
  std::uint32_t code = kPicNoType;
  const auto classify = [&]<class T>() {
    code = std::is_floating_point_v<T> ? kPicFloat : std::is_signed_v<T> ? kPicSigned : kPicUnsigned;
  };
  return DispatchPixelType(type.GetTypeId(), classify) ? code : kPicNoType;
}

veskIpPicDescriptor Describe(const Image& image, unsigned timeStep, unsigned dimension)
{
  veskIpPicDescriptor pic{};
  pic.data = image.GetSharedVolume(timeStep).get();
  pic.type = TypeCodeOf(image.GetPixelType());
  pic.bpe = static_cast<std::uint32_t>(8 * image.GetPixelType().GetSize());
  pic.dim = dimension;
  std::copy_n(image.GetDimensions().begin(), dimension, pic.n);
  return pic;
}

} // namespace

veskIpPicDescriptor PictureOfVolume(const Image& image, unsigned timeStep)
{
  return Describe(image, timeStep, std::min(image.GetDimension(), 3u));
}

veskIpPicDescriptor PictureOfSlice(const Image& image, unsigned slice, unsigned timeStep)
{
  if (slice >= image.GetDimension(2))
    VESK_THROW_FROM("PictureOfSlice", "There is no slice " << slice << " among " << image.GetDimension(2) << ".");
  veskIpPicDescriptor pic = Describe(image, timeStep, 2);
  pic.data = static_cast<std::byte*>(pic.data) + slice * _veskIpPicSize(&pic);
  return pic;
}

} // namespace vesk
