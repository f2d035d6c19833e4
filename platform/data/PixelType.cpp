#include "platform/data/PixelType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vesk
{

std::string PixelType::GetItkTypeAsString() const
{
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(m_Type->name(), nullptr, nullptr, nullptr),
                                                    std::free);
  return name ? name.get() : m_Type->name();
}

} // namespace vesk
