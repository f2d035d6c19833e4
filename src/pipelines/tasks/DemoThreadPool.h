#pragma once

// Shows how a pool is used: each task sleeps, and is followed by one that sleeps twice as long.

#include "pipelines/tasks/ThreadPool.h"

namespace itk
{

class TPDemoTaskInfo : public TPTaskInfo
{
public:
  VESK_CLASS(TPDemoTaskInfo, TPTaskInfo);
  VESK_NEW();

  itkSetMacro(SleepedSeconds, unsigned int);
  itkGetConstMacro(SleepedSeconds, unsigned int);

protected:
  TPDemoTaskInfo() = default;

private:
  unsigned int m_SleepedSeconds = 0;
};

class TPDemoTask : public TPTask
{
public:
  VESK_CLASS(TPDemoTask, TPTask);
  VESK_NEW();

  /// In seconds.
  itkSetMacro(SleepTime, int);
  itkGetConstMacro(SleepTime, int);

  void DoAction() override;

protected:
  TPDemoTask() = default;

private:
  int m_SleepTime = 1;
};

/// Its run throws `ExceptionObject` after any task that is no TPDemoTask.
class DemoThreadPool : public tasks::ThreadPool
{
public:
  VESK_CLASS_TYPES(DemoThreadPool, tasks::ThreadPool);
  VESK_NEW();

  /// No task follows one that has slept this long, nor one that slept 0 s.
  itkSetMacro(MaxSleepedSeconds, unsigned int);
  itkGetConstMacro(MaxSleepedSeconds, unsigned int);

protected:
  DemoThreadPool() = default;

  void CreateNewTasks(TPTaskInfo& info) override;

private:
  unsigned int m_MaxSleepedSeconds = 10;
};

} // namespace itk
