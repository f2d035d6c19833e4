#pragma once

#include <functional>
#include <source_location>
#include <sstream>
#include <string>

/// Streams for one log record each, from any thread: `VESK_WARN << "Skipped " << count << " files";`
/// `VESK_PRINT` is for the lines that library code has always written to standard output, such as progress and
/// statistics; they still go there unless a sink takes them.
#define VESK_PRINT ::vesk::LogStream(::vesk::LogLevel::Output)
#define VESK_INFO ::vesk::LogStream(::vesk::LogLevel::Info)
#define VESK_WARN ::vesk::LogStream(::vesk::LogLevel::Warning)
#define VESK_ERROR ::vesk::LogStream(::vesk::LogLevel::Error)

namespace vesk
{

enum class LogLevel
{
  Info = 0,
  Warning = 1,
  Error = 2,
  Output = 3
};

struct LogRecord
{
  LogLevel level;
  std::string file;
  unsigned line;
  std::string function;
  std::string message;
};

/// Gets one record at a time, on the thread that wrote it. It must not throw.
using LogSink = std::function<void(const LogRecord&)>;

/// While it lives, the records go to its sink instead of standard error (standard output for `LogLevel::Output`).
class ScopedLogSink
{
public:
  explicit ScopedLogSink(LogSink sink);
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;
  ~ScopedLogSink();

private:
  LogSink m_Previous;
};

/// Collects a message, and hands it to the sink at the end of the statement.
class LogStream
{
public:
  explicit LogStream(LogLevel level, std::source_location where = std::source_location::current());
  ~LogStream();

  template <class T>
  LogStream& operator<<(const T& value)
  {
    m_Message << value;
    return *this;
  }

private:
  LogLevel m_Level;
  std::source_location m_Where;
  std::ostringstream m_Message;
};

} // namespace vesk
