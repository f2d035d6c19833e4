#include "platform/common/Log.h"

#include <array>
#include <iostream>
#include <mutex>
#include <utility>

namespace vesk
{
namespace
{

void WriteToStandardStreams(const LogRecord& record)
{
  constexpr std::array kPrefixes{"", "WARNING: ", "ERROR: ", ""};
  std::ostream& stream = record.level == LogLevel::Output ? std::cout : std::cerr;
  stream << kPrefixes[static_cast<int>(record.level)] + record.message + '\n';
  if (record.level == LogLevel::Output)
    stream.flush();
}

struct Log
{
  std::recursive_mutex mutex;
  LogSink sink = WriteToStandardStreams;
};

// Never destroyed, because static objects may still log from their destructors.
Log& TheLog()
{
  static Log& log = *new Log;
  return log;
}

LogSink ExchangeSink(LogSink sink)
{
  const std::scoped_lock lock(TheLog().mutex);
  return std::exchange(TheLog().sink, std::move(sink));
}

} // namespace

ScopedLogSink::ScopedLogSink(LogSink sink) : m_Previous(ExchangeSink(std::move(sink))) {}

ScopedLogSink::~ScopedLogSink()
{
  ExchangeSink(std::move(m_Previous));
}

LogStream::LogStream(LogLevel level, std::source_location where) : m_Level(level), m_Where(where)
{
  m_Message.imbue(std::locale::classic());
}

LogStream::~LogStream()
{
  const std::scoped_lock lock(TheLog().mutex);
  TheLog().sink({m_Level, m_Where.file_name(), m_Where.line(), m_Where.function_name(), m_Message.str()});
}

} // namespace vesk
