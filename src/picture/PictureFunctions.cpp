#include "picture/PictureFunctions.h"

#include "picture/ElementType.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <type_traits>

namespace
{

std::atomic<std::int32_t> lastError{0};

/// Records the error and gives the failure value of a function that returns `Result`.
template <class Result = int>
Result Fail(std::int32_t code)
{
  _veskIpFuncSetErrno(code);
  return Result{};
}

bool IsReadable(veskIpPicDescriptor* pic)
{
  return _veskIpFuncCheck(pic) && (pic->data || Fail(kPicErrorNoPicture));
}

/// Calls `visit` with a span over the elements of a picture that has passed the check.
template <class Visitor>
void VisitElements(veskIpPicDescriptor& pic, Visitor&& visit)
{
  vesk::VisitElementType(pic.type, pic.bpe,
                         [&]<class T>() { visit(std::span(static_cast<T*>(pic.data), _veskIpPicElements(&pic))); });
}

template <class Source, class Target>
void ConvertElements(std::span<Source> source, std::span<Target> target, double lowest, double highest)
{
  for (std::size_t i = 0; i < source.size(); ++i)
  {
    const double value = std::clamp<double>(source[i], lowest, highest);
    target[i] = std::is_integral_v<Target> && std::isnan(value) ? Target{0} : static_cast<Target>(value);
  }
}

} // namespace

std::int32_t _veskIpFuncGetErrno()
{
  return lastError;
}

void _veskIpFuncSetErrno(std::int32_t code)
{
  lastError = code;
}

int _veskIpFuncCheck(veskIpPicDescriptor* pic)
{
  if (!pic)
    return Fail(kPicErrorNoPicture);
  if (pic->dim == 0 || pic->dim > kPicMaximumDimension)
    return Fail(kPicErrorDimension);
  if (_veskIpPicElements(pic) == 0)
    return Fail(kPicErrorZeroExtent);
  std::fill(pic->n + pic->dim, pic->n + kPicMaximumDimension, 0);
  return vesk::IsElementType(pic->type, pic->bpe) ? 1 : Fail(kPicErrorPixelType);
}

int _veskIpFuncExtT(std::uint32_t type, std::uint32_t bpe, double* min, double* max)
{
  switch (type)
  {
    case kPicSigned:
      *max = std::exp2(bpe - 1.0) - 1;
      *min = -*max;
      return 1;
    case kPicUnsigned:
      *max = std::exp2(bpe) - 1;
      *min = 0;
      return 1;
    case kPicFloat:
      *max = std::numeric_limits<float>::max();
      *min = -*max;
      return 1;
    default:
      return Fail(kPicErrorPixelType);
  }
}

int veskIpFuncExtr(veskIpPicDescriptor* pic, double* min, double* max)
{
  if (!IsReadable(pic))
    return 0;
  *min = *max = std::numeric_limits<double>::quiet_NaN();
  VisitElements(*pic, [&](auto elements) {
    for (const double value : elements)
    {
      *min = std::fmin(*min, value);
      *max = std::fmax(*max, value);
    }
  });
  return 1;
}

veskIpPicDescriptor* veskIpFuncConvert(veskIpPicDescriptor* pic, std::uint32_t type, std::uint32_t bpe)
{
  using Result = veskIpPicDescriptor*;
  if (!IsReadable(pic))
    return nullptr;
  if (!vesk::IsElementType(type, bpe))
    return Fail<Result>(kPicErrorTargetType);

  vesk::PicturePointer converted(veskIpPicCopyHeader(pic, nullptr));
  if (!converted || !vesk::CopyPictureInfo(*pic, *converted))
    return Fail<Result>(kPicErrorDescriptorAllocation);
  converted->type = type;
  converted->bpe = bpe;
  const std::size_t size = _veskIpPicSize(converted.get());
  converted->data = size == SIZE_MAX ? nullptr : std::malloc(size);
  if (!converted->data)
    return Fail<Result>(kPicErrorDataAllocation);

  double lowest = 0;
  double highest = 0;
  _veskIpFuncExtT(type, bpe, &lowest, &highest);
  VisitElements(*pic, [&](auto source) {
    VisitElements(*converted, [&](auto target) { ConvertElements(source, target, lowest, highest); });
  });
  return converted.release();
}
