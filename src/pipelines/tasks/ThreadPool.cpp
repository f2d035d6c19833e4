#include "pipelines/tasks/ThreadPool.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <iostream>
#include <thread>

namespace itk::tasks
{
namespace
{

/// The thread that calls Run hands out the tasks. The workers count from 1.
constexpr std::size_t kDispatcherId = 0;

} // namespace

ThreadPool::ThreadPool()
{
  // As its own observer the pool would own itself, and never be freed.
  AddObserver(ModifiedEvent(), [this](const EventObject& event) { Execute(this, event); });
}

void ThreadPool::EnqueueTask(TPTask* task)
{
  if (!task)
    VESK_THROW("No task was given.");
  {
    const std::scoped_lock lock(m_Mutex);
    m_Tasks.emplace_back(task);
  }
  const std::scoped_lock lock(m_EventMutex);
  InvokeEvent(ModifiedEvent());
}

void ThreadPool::Run(unsigned int numberOfWorkers)
{
  const Pointer keptAlive = this;
  const std::vector<TPThread::Pointer> workers = BeginRun(std::max(numberOfWorkers, 1u));

  std::vector<std::thread> threads;
  CatchingFailure(kDispatcherId, [&] {
    for (std::size_t i = 0; i < workers.size(); ++i)
      threads.emplace_back([&, i] { CatchingFailure(i + 1, [&] { workers[i]->Initialize(); }); });
    Dispatch(workers.size());
  });

  for (const TPThread::Pointer& worker : workers)
    worker->Stop();
  for (std::thread& thread : threads)
    thread.join();
  m_IdleWorkers.clear();

  if (m_Failed)
    VESK_THROW("An unknown and uncaught exception occured during the run of the thread pool! Please check your "
               "programm! Not all tasks might have been run!");
}

unsigned int ThreadPool::GetRunnedTasks() const
{
  const std::scoped_lock lock(m_Mutex);
  return m_FinishedTasks;
}

void ThreadPool::Execute(const Object*, const EventObject& event)
{
  if (const auto* finished = dynamic_cast<const TPTaskFinishedEvent*>(&event))
    FinishTask(*finished->GetThread(), *finished->GetTaskInfo());
  m_Changed.notify_one();
}

void ThreadPool::Execute(Object* caller, const EventObject& event)
{
  Execute(static_cast<const Object*>(caller), event);
}

void ThreadPool::CreateNewTasks(TPTaskInfo&)
{
  VESK_PRINT << "Warning, you should overwrite this method if you want to create new tasks.";
}

std::vector<TPThread::Pointer> ThreadPool::BeginRun(unsigned int numberOfWorkers)
{
  std::vector<TPThread::Pointer> workers(numberOfWorkers);
  for (TPThread::Pointer& worker : workers)
  {
    worker = TPThread::New();
    worker->AddObserver(TPTaskFinishedEvent(), this);
  }

  const std::scoped_lock lock(m_Mutex);
  m_IdleWorkers.assign(workers.begin(), workers.end());
  m_Failed = false;
  return workers;
}

void ThreadPool::Dispatch(std::size_t numberOfWorkers)
{
  while (std::optional<Assignment> next = WaitForAssignment(numberOfWorkers))
  {
    next->worker->SetTask(std::move(next->task));
    next->worker->RunTask();
  }
}

std::optional<ThreadPool::Assignment> ThreadPool::WaitForAssignment(std::size_t numberOfWorkers)
{
  const auto runIsOver = [&] { return m_Failed || (m_Tasks.empty() && m_IdleWorkers.size() == numberOfWorkers); };

  std::unique_lock lock(m_Mutex);
  m_Changed.wait(lock, [&] { return runIsOver() || (!m_Tasks.empty() && !m_IdleWorkers.empty()); });
  if (runIsOver())
    return std::nullopt;

  Assignment next{m_IdleWorkers.front(), std::move(m_Tasks.front())};
  m_IdleWorkers.pop_front();
  m_Tasks.pop_front();
  return next;
}

void ThreadPool::FinishTask(TPThread& worker, TPTaskInfo& info)
{
  worker.SetTask(nullptr);

  // Were the worker idle before its follow-up tasks are queued, the run could end without them.
  CreateNewTasks(info);

  const std::scoped_lock lock(m_Mutex);
  m_IdleWorkers.push_back(&worker);
  ++m_FinishedTasks;
}

void ThreadPool::CatchingFailure(std::size_t threadId, const std::function<void()>& work)
{
  try
  {
    work();
  }
  catch (...)
  {
    const std::scoped_lock lock(m_Mutex);
    VESK_PRINT << VESK_TEXT("WARNING: exception occured in thread " << threadId << "!");
    m_Failed = true;
    m_Changed.notify_one();
  }
}

} // namespace itk::tasks
