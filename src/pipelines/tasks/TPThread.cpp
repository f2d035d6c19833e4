#include "pipelines/tasks/TPThread.h"

#include <utility>

namespace itk
{

void TPThread::Initialize(int)
{
  while (const TPTask::Pointer task = WaitForTask())
  {
    task->Run();
    ReportFinished(*task);
  }
}

TPTask::Pointer TPThread::GetTask() const
{
  const std::scoped_lock lock(m_Mutex);
  return m_Task;
}

void TPThread::SetTask(TPTask::Pointer task)
{
  const std::scoped_lock lock(m_Mutex);
  if (std::exchange(m_Task, task) != task)
    Modified();
}

void TPThread::RunTask()
{
  const std::scoped_lock lock(m_Mutex);
  m_RunRequested = true;
  m_Changed.notify_one();
}

int TPThread::GetRunState() const
{
  const std::scoped_lock lock(m_Mutex);
  return m_RunState;
}

void TPThread::SetRunState(int state)
{
  const std::scoped_lock lock(m_Mutex);
  if (m_RunState != kStop)
    m_RunState = state;
  m_Changed.notify_one();
}

TPTask::Pointer TPThread::WaitForTask()
{
  const auto hasWork = [this] { return m_RunRequested && m_Task; };

  std::unique_lock lock(m_Mutex);
  SetRunState(kWaiting);
  m_Changed.wait(lock, [&] { return hasWork() || m_RunState == kStop; });
  if (!hasWork())
    return nullptr;

  m_RunRequested = false;
  SetRunState(kRunning);
  return m_Task;
}

void TPThread::ReportFinished(TPTask& task)
{
  TPTaskFinishedEvent event;
  event.SetTaskInfo(task.GetTaskInfo());
  event.SetThread(this);

  const std::scoped_lock lock(m_Mutex);
  InvokeEvent(event);
}

} // namespace itk
