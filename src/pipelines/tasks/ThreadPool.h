#pragma once

#include "pipelines/tasks/TPThread.h"

#include <itkCommand.h>

#include <deque>
#include <functional>
#include <optional>

/// ITK has a ThreadPool of its own.
namespace itk::tasks
{

/// Runs queued tasks on worker threads, and the tasks that a derived class makes from their results.
class ThreadPool : public Command
{
public:
  VESK_CLASS_TYPES(ThreadPool, Command);
  VESK_NEW();

  /// From any thread; raises `ModifiedEvent` there. Tasks start in the order of the queue. Throws for null.
  void EnqueueTask(TPTask* task);

  /// Returns when no task runs or waits. 0 workers count as 1. A pool can run again, but not twice at a time.
  ///
  /// After an exception in a task or in CreateNewTasks no further task is handed out. Run then waits for the workers
  /// and throws `ExceptionObject`; the queue keeps the rest.
  void Run(unsigned int numberOfWorkers);

  /// The number of finished tasks, over all runs.
  virtual unsigned int GetRunnedTasks() const;

  /// The pool observes its workers.
  void Execute(const Object* caller, const EventObject& event) override;
  void Execute(Object* caller, const EventObject& event) override;

protected:
  ThreadPool();

  /// Enqueues what follows from a finished task. Workers call it concurrently. This one only prints a reminder.
  virtual void CreateNewTasks(TPTaskInfo& info);

private:
  struct Assignment
  {
    TPThread::Pointer worker;
    TPTask::Pointer task;
  };

  std::vector<TPThread::Pointer> BeginRun(unsigned int numberOfWorkers);
  void Dispatch(std::size_t numberOfWorkers);
  std::optional<Assignment> WaitForAssignment(std::size_t numberOfWorkers);
  void FinishTask(TPThread& worker, TPTaskInfo& info);
  void CatchingFailure(std::size_t threadId, const std::function<void()>& work);

  /// ITK does not allow an object to raise events in two threads at once.
  std::recursive_mutex m_EventMutex;

  /// Guards what follows. A worker takes it while holding its own, so no worker is called while this is held.
  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<TPTask::Pointer> m_Tasks;
  std::deque<TPThread*> m_IdleWorkers;
  unsigned int m_FinishedTasks = 0;
  bool m_Failed = false;
};

} // namespace itk::tasks
