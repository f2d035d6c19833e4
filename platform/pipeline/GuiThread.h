#pragma once

#include <functional>

namespace vesk
{

/// Queues a task for the GUI thread's event loop. It is called from other threads.
using GuiThreadDispatcher = std::function<void(std::function<void()>)>;

/// Makes the calling thread the GUI thread. An empty dispatcher says that there is none any more.
void SetGuiThreadDispatcher(GuiThreadDispatcher dispatcher);

/// True on every thread while there is no GUI thread.
bool MayTouchGui();

/// Runs the task at once if MayTouchGui, and otherwise queues it.
void RunOnGuiThread(std::function<void()> task);

} // namespace vesk
