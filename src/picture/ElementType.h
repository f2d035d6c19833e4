#pragma once

#include "picture/Picture.h"

namespace vesk
{

/// Calls `visit.operator()<T>()` with the C++ type T of a picture's elements. False, without a call, for a
/// pair of type code and bits per element that is none of the eight pixel types.
template <class Visitor>
bool VisitElementType(std::uint32_t type, std::uint32_t bpe, Visitor&& visit)
{
  const auto visitIf = [&]<class T>(std::uint32_t code, T) {
    const bool matches = type == code && bpe == 8 * sizeof(T);
    if (matches)
      visit.template operator()<T>();
    return matches;
  };
  return visitIf(kPicSigned, std::int8_t{}) || visitIf(kPicSigned, std::int16_t{}) ||
         visitIf(kPicSigned, std::int32_t{}) || visitIf(kPicUnsigned, std::uint8_t{}) ||
         visitIf(kPicUnsigned, std::uint16_t{}) || visitIf(kPicUnsigned, std::uint32_t{}) ||
         visitIf(kPicFloat, float{}) || visitIf(kPicFloat, double{});
}

inline bool IsElementType(std::uint32_t type, std::uint32_t bpe)
{
  return VisitElementType(type, bpe, []<class>() {});
}

} // namespace vesk
