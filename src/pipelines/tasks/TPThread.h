#pragma once

#include "pipelines/tasks/TPTask.h"

#include <condition_variable>
#include <mutex>

namespace itk
{

/// A worker of a `tasks::ThreadPool`. One thread lives in `Initialize`; any other may call the rest.
class TPThread : public Object
{
public:
  VESK_CLASS(TPThread, Object);
  VESK_NEW();

  enum RunState : int
  {
    kRunning = 0,
    kWaiting = 1,
    kStop = 2
  };

  /// The worker's loop: runs the task at each RunTask and raises TPTaskFinishedEvent after it, until it is stopped.
  /// An exception of the task or of an observer ends it too. The id has no effect.
  void Initialize(int threadId = 0);

  virtual TPTask::Pointer GetTask() const;
  virtual void SetTask(TPTask::Pointer task);
  void RunTask();

  /// Ends the loop, after any task that it was asked to run. It also holds for a loop that has not begun yet.
  void Stop() { SetRunState(kStop); }

  virtual int GetRunState() const;

  /// Does nothing once the state is kStop.
  virtual void SetRunState(int state);

protected:
  TPThread() = default;

private:
  /// Null when the worker is stopped and has nothing left to run.
  TPTask::Pointer WaitForTask();
  void ReportFinished(TPTask& task);

  /// Also held while an event is raised, which ITK does not allow in two threads at once. Observers call back.
  mutable std::recursive_mutex m_Mutex;
  std::condition_variable_any m_Changed;
  TPTask::Pointer m_Task;
  int m_RunState = kWaiting;
  bool m_RunRequested = false;
};

/// Raised by a worker, in its own thread.
class TPTaskFinishedEvent : public AnyEvent
{
public:
  const char* GetEventName() const override { return "TPTaskFinishedEvent"; }
  bool CheckEvent(const EventObject* event) const override { return dynamic_cast<const TPTaskFinishedEvent*>(event); }
  EventObject* MakeObject() const override { return new TPTaskFinishedEvent; }

  void SetTaskInfo(TPTaskInfo* info) { m_TaskInfo = info; }
  TPTaskInfo* GetTaskInfo() const { return m_TaskInfo; }

  void SetThread(TPThread* thread) { m_Thread = thread; }
  TPThread* GetThread() const { return m_Thread; }

private:
  TPTaskInfo::Pointer m_TaskInfo;
  TPThread* m_Thread = nullptr;
};

} // namespace itk
