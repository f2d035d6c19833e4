#pragma once

#include "platform/common/Log.h"

#include <gmock/gmock.h>

#include <iostream>
#include <vector>

namespace vesk::test
{

/// Collects the log's records while it lives. The lines for standard output also go on there, where most tests of
/// printed text read them.
class LogCapture
{
public:
  LogCapture();

  const std::vector<LogRecord>& Records() const { return m_Records; }
  /// Of all levels but `LogLevel::Output`.
  std::vector<std::string> Messages() const;
  std::vector<std::string> Messages(LogLevel level) const;

private:
  std::vector<LogRecord> m_Records;
  ScopedLogSink m_Sink;
};

/// Collects what is written to a standard stream while it lives. ITK's warnings go to `std::cerr`.
class StreamCapture
{
public:
  explicit StreamCapture(std::ostream& stream) : m_Stream(stream), m_Previous(stream.rdbuf(&m_Buffer)) {}
  ~StreamCapture() { m_Stream.rdbuf(m_Previous); }

  std::string Text() const { return m_Buffer.str(); }

private:
  std::stringbuf m_Buffer;
  std::ostream& m_Stream;
  std::streambuf* m_Previous;
};

/// Matches a callable that throws an `itk::ExceptionObject` whose text contains `text`:
/// `EXPECT_THAT([&] { filter->Update(); }, ThrowsError("Model not set!"));`
testing::Matcher<std::function<void()>> ThrowsError(const std::string& text);

} // namespace vesk::test
