#include "platform/io/ClassicLocale.h"

namespace vesk
{
namespace
{

locale_t CLocale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

} // namespace

ClassicLocale::ClassicLocale() : m_PreviousForThread(uselocale(CLocale()))
{
  // A locale with a facet of its own has no name, which keeps it from being passed on to setlocale.
  if (std::locale() != std::locale::classic())
    m_PreviousForStreams = std::locale::global(std::locale(std::locale::classic(), new std::numpunct<char>));
}

ClassicLocale::~ClassicLocale()
{
  if (m_PreviousForStreams)
    std::locale::global(*m_PreviousForStreams);
  uselocale(m_PreviousForThread);
}

} // namespace vesk
