#include "pipelines/tasks/DemoThreadPool.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <thread>

namespace itk
{

void TPDemoTask::DoAction()
{
  VESK_PRINT << VESK_TEXT("Sleeping for " << m_SleepTime << " seconds...");
  std::this_thread::sleep_for(std::chrono::seconds(m_SleepTime));

  const auto info = TPDemoTaskInfo::New();
  info->SetSleepedSeconds(m_SleepTime);
  m_TaskInfo = info;
}

void DemoThreadPool::CreateNewTasks(TPTaskInfo& info)
{
  if (typeid(info) != typeid(TPDemoTaskInfo))
  {
    VESK_PRINT << "Wrong type of task info!";
    VESK_THROW("Wrong type of task info!");
  }

  const unsigned int seconds = static_cast<TPDemoTaskInfo&>(info).GetSleepedSeconds();
  // A task that slept 0 s would be followed by such tasks for ever.
  const auto twice = 2 * std::int64_t{seconds};
  if (seconds >= m_MaxSleepedSeconds || seconds == 0 || twice > std::numeric_limits<int>::max())
    return;
  const auto next = TPDemoTask::New();
  next->SetSleepTime(static_cast<int>(twice));
  EnqueueTask(next);
}

} // namespace itk
