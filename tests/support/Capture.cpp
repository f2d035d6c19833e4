#include "tests/support/Capture.h"

#include <itkMacro.h>

namespace vesk::test
{

LogCapture::LogCapture()
  : m_Sink([this](const LogRecord& record) {
      m_Records.push_back(record);
      if (record.level == LogLevel::Output)
        std::cout << record.message + '\n';
    })
{}

std::vector<std::string> LogCapture::Messages() const
{
  std::vector<std::string> messages;
  for (const LogRecord& record : m_Records)
    if (record.level != LogLevel::Output)
      messages.push_back(record.message);
  return messages;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const
{
  std::vector<std::string> messages;
  for (const LogRecord& record : m_Records)
    if (record.level == level)
      messages.push_back(record.message);
  return messages;
}

testing::Matcher<std::function<void()>> ThrowsError(const std::string& text)
{
  return testing::ThrowsMessage<itk::ExceptionObject>(testing::HasSubstr(text));
}

} // namespace vesk::test
