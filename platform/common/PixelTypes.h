#pragma once

#include <typeinfo>

/// Expands `macro(T)` for each of the eight pixel types, for explicit instantiations and their `extern` declarations.
#define VESK_FOR_EACH_PIXEL_TYPE(macro)                                                                                \
  macro(char) macro(unsigned char) macro(short) macro(unsigned short) macro(int) macro(unsigned int) macro(float)      \
    macro(double)

namespace vesk
{

/// Calls `function.operator()<T>()` for the one of the eight pixel types that `type` is. False when it is none of them.
///
///     DispatchPixelType(type, [&]<class T>() { Threshold<T>(image); });
template <class TFunction>
[[nodiscard]] bool DispatchPixelType(const std::type_info& type, TFunction&& function)
{
#define VESK_TRY_PIXEL_TYPE(T) (type == typeid(T) && (function.template operator()<T>(), true)) ||
  return VESK_FOR_EACH_PIXEL_TYPE(VESK_TRY_PIXEL_TYPE) false;
#undef VESK_TRY_PIXEL_TYPE
}

} // namespace vesk
