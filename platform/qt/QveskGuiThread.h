#pragma once

#include <QObject>

/// While it lives, the thread that made it is the toolkit's GUI thread: the results of background algorithms, progress
/// and status texts arrive through its event loop. Make one, after the `QApplication`.
///
/// A task that throws is logged. One that is still queued at the end is dropped.
class QveskGuiThread : public QObject
{
public:
  explicit QveskGuiThread(QObject* parent = nullptr);
  ~QveskGuiThread() override;
};
