#pragma once

#include "platform/common/Object.h"

#include <itkObject.h>

namespace itk
{

/// The result of a task, from which its pool may make further tasks. A derived class adds the content.
class TPTaskInfo : public Object
{
public:
  VESK_CLASS(TPTaskInfo, Object);
  VESK_NEW();

protected:
  TPTaskInfo() = default;
};

/// A piece of work for a `tasks::ThreadPool`.
class TPTask : public Object
{
public:
  VESK_CLASS(TPTask, Object);
  VESK_NEW();

  void Run() { DoAction(); }

  /// The work, which may replace `m_TaskInfo` by its result.
  virtual void DoAction() {}

  /// Never null.
  virtual TPTaskInfo* GetTaskInfo() { return m_TaskInfo; }

protected:
  TPTask() = default;

  TPTaskInfo::Pointer m_TaskInfo = TPTaskInfo::New();
};

} // namespace itk
