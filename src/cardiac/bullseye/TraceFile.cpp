#include "cardiac/bullseye/TraceFile.h"

#include "platform/common/Error.h"

#include <ctime>
#include <iomanip>

namespace vesk
{

void TraceFile::Open(const std::string& prefix)
{
  if (m_Stream.is_open())
    return;

  static int filesOpened = 0;
  const std::time_t now = std::time(nullptr);
  const std::string name =
    VESK_TEXT(prefix << std::put_time(std::localtime(&now), "%Y-%m-%d-%H-%M") << '-' << ++filesOpened << ".txt");
  m_Stream.open(name);
  if (!m_Stream.is_open())
    VESK_THROW_FROM("TraceFile", "Cannot write " << name);
}

} // namespace vesk
