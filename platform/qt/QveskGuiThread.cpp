#include "platform/qt/QveskGuiThread.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/pipeline/GuiThread.h"

namespace
{

void RunOrLog(const std::function<void()>& task)
{
  try
  {
    task();
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "A task on the GUI thread failed: " << vesk::MessageOf(error);
  }
}

} // namespace

QveskGuiThread::QveskGuiThread(QObject* parent) : QObject(parent)
{
  vesk::SetGuiThreadDispatcher([this](std::function<void()> task) {
    QMetaObject::invokeMethod(
      this, [task = std::move(task)] { RunOrLog(task); }, Qt::QueuedConnection);
  });
}

QveskGuiThread::~QveskGuiThread()
{
  vesk::SetGuiThreadDispatcher({});
}
