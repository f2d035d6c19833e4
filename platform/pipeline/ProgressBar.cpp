#include "platform/pipeline/ProgressBar.h"

#include "platform/pipeline/GuiThread.h"

namespace vesk
{

ProgressBar* ProgressBar::GetInstance()
{
  static ProgressBar instance;
  return &instance;
}

void ProgressBar::AddStepsToDo(unsigned steps)
{
  Advance(0, steps);
}

void ProgressBar::Progress(unsigned steps)
{
  Advance(steps, 0);
}

void ProgressBar::Advance(unsigned done, unsigned toDo)
{
  std::unique_lock lock(m_Mutex);
  m_Total += toDo;
  m_Done += std::min(done, m_Total - m_Done);
  if (m_Total == 0)
    return;

  auto report = [this, done = m_Done, total = m_Total] { ProgressChanged.Send(done, total); };
  if (m_Done == m_Total)
    m_Done = m_Total = 0;
  lock.unlock();
  RunOnGuiThread(report);
}

} // namespace vesk
