#include "apps/workbench/Warnings.h"

#include "platform/pipeline/StatusBar.h"

#include <iostream>

namespace vesk
{
namespace
{

/// Room for a reason and its consequences, beside the tools.
constexpr int kMostLines = 3;

} // namespace

Warnings::Warnings() : m_Sink(std::bind_front(&Warnings::Receive, this)) {}

void Warnings::Clear()
{
  m_Lines.clear();
  Q_EMIT Changed();
}

void Warnings::Receive(const LogRecord& record)
{
  if (record.level == LogLevel::Output)
  {
    std::cout << record.message + '\n';
    return;
  }
  std::cerr << record.message + '\n';

  // A record of several lines is the dump of an exception, and of use only to a developer.
  const QString line = QString::fromStdString(record.message).trimmed();
  if (record.level == LogLevel::Info || line.contains('\n'))
    return;

  // Queued also on the GUI thread, so that the press which caused a warning does not clear it.
  const auto add = [this, line] { Add(line); };
  QMetaObject::invokeMethod(this, add, Qt::QueuedConnection);
}

void Warnings::Add(const QString& line)
{
  m_Lines.removeAll(line);
  m_Lines.append(line);
  if (m_Lines.size() > kMostLines)
    m_Lines.removeFirst();
  StatusBar::GetInstance()->DisplayText(line.toStdString());
  Q_EMIT Changed();
}

} // namespace vesk
