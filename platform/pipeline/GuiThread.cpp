#include "platform/pipeline/GuiThread.h"

#include <mutex>
#include <thread>

namespace vesk
{
namespace
{

struct Gui
{
  std::mutex mutex;
  GuiThreadDispatcher dispatcher;
  std::thread::id thread;

  bool IsElsewhere() const { return dispatcher && thread != std::this_thread::get_id(); }
};

Gui& TheGui()
{
  static Gui gui;
  return gui;
}

} // namespace

void SetGuiThreadDispatcher(GuiThreadDispatcher dispatcher)
{
  Gui& gui = TheGui();
  const std::lock_guard lock(gui.mutex);
  gui.dispatcher = std::move(dispatcher);
  gui.thread = std::this_thread::get_id();
}

bool MayTouchGui()
{
  Gui& gui = TheGui();
  const std::lock_guard lock(gui.mutex);
  return !gui.IsElsewhere();
}

void RunOnGuiThread(std::function<void()> task)
{
  Gui& gui = TheGui();
  std::unique_lock lock(gui.mutex);
  // Queued under the lock, so that the event loop cannot be withdrawn and destroyed meanwhile.
  if (gui.IsElsewhere())
    return gui.dispatcher(std::move(task));
  lock.unlock();
  task();
}

} // namespace vesk
