#pragma once

#include "platform/common/Log.h"

#include <QObject>
#include <QStringList>

namespace vesk
{

/// The log's latest warnings and errors, kept until the user's next attempt. Many a tool says only there why it has
/// refused a click, or that its result is doubtful.
///
/// While it lives it is the log's sink, and passes every record on to standard error.
class Warnings : public QObject
{
  Q_OBJECT

public:
  Warnings();

  /// One on each line, the oldest first.
  QString GetText() const { return m_Lines.join('\n'); }

  void Clear();

Q_SIGNALS:
  void Changed();

private:
  void Receive(const LogRecord& record);
  void Add(const QString& line);

  QStringList m_Lines;
  ScopedLogSink m_Sink;
};

} // namespace vesk
