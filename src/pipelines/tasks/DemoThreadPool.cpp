#include "pipelines/tasks/DemoThreadPool.h"

#include "platform/common/Error.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace itk
{

void TPDemoTask::DoAction()
{
  std::cout << VESK_TEXT("Sleeping for " << m_SleepTime << " seconds...\n") << std::flush;
  std::this_thread::sleep_for(std::chrono::seconds(m_SleepTime));

  const auto info = TPDemoTaskInfo::New();
  info->SetSleepedSeconds(m_SleepTime);
  m_TaskInfo = info;
}

void DemoThreadPool::CreateNewTasks(TPTaskInfo& info)
{
  if (typeid(info) != typeid(TPDemoTaskInfo))
  {
    std::cout << "Wrong type of task info!\n";
    VESK_THROW("Wrong type of task info!");
  }

  const unsigned int seconds = static_cast<TPDemoTaskInfo&>(info).GetSleepedSeconds();
  if (seconds >= m_MaxSleepedSeconds)
    return;
  const auto next = TPDemoTask::New();
  next->SetSleepTime(static_cast<int>(2 * seconds));
  EnqueueTask(next);
}

} // namespace itk
