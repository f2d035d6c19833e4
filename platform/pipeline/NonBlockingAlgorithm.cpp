#include "platform/pipeline/NonBlockingAlgorithm.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/pipeline/GuiThread.h"

#include <stdexcept>

namespace vesk
{

NonBlockingAlgorithm::NonBlockingAlgorithm() : m_Parameters(PropertyList::New()) {}

NonBlockingAlgorithm::~NonBlockingAlgorithm()
{
  // Without a GUI thread the worker may have held the last reference, and this is the last thing that it does.
  if (m_Worker.get_id() == std::this_thread::get_id())
    m_Worker.detach();
  else if (m_Worker.joinable())
    m_Worker.join();
}

void NonBlockingAlgorithm::Reset()
{
  {
    const std::lock_guard lock(m_ParameterMutex);
    m_Parameters = PropertyList::New();
  }
  Initialize(nullptr);
}

bool NonBlockingAlgorithm::StartAlgorithm()
{
  if (m_Running || !ReadyToRun())
    return false;

  if (m_Worker.joinable())
    m_Worker.join();
  m_Running = true;
  m_Succeeded = false;
  m_Worker = std::thread([self = Pointer(this)]() mutable {
    self->Work();
    // The reference may be the last, and destroying the algorithm touches its nodes and their storage.
    RunOnGuiThread([handedOver = std::move(self)] { handedOver->RunHookIfDue(); });
  });
  return true;
}

bool NonBlockingAlgorithm::Wait()
{
  if (m_Worker.joinable())
    m_Worker.join();
  if (MayTouchGui())
    RunHookIfDue();
  return m_Succeeded;
}

void NonBlockingAlgorithm::Work()
{
  m_Succeeded = Attempt([this] { return ThreadedUpdateFunction(); });
  m_HookDue = true;
}

void NonBlockingAlgorithm::RunHookIfDue()
{
  if (!m_HookDue.exchange(false))
    return;

  if (m_Succeeded)
    m_Succeeded = Attempt([this] {
      ThreadedUpdateSuccessful();
      return true;
    });
  if (!m_Succeeded)
    Attempt([this] {
      ThreadedUpdateFailed();
      return false;
    });
  m_Running = false;
}

bool NonBlockingAlgorithm::Attempt(const std::function<bool()>& step) const
{
  try
  {
    return step();
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << GetNameOfClass() << " failed: " << MessageOf(error);
  }
  catch (...)
  {
    VESK_ERROR << GetNameOfClass() << " failed with an unknown exception.";
  }
  return false;
}

void NonBlockingAlgorithm::SetParameterProperty(std::string_view name, BaseProperty* property)
{
  const std::lock_guard lock(m_ParameterMutex);
  m_Parameters->SetProperty(name, property);
}

BaseProperty::Pointer NonBlockingAlgorithm::GetParameterProperty(std::string_view name) const
{
  const std::lock_guard lock(m_ParameterMutex);
  return m_Parameters->GetProperty(name);
}

void NonBlockingAlgorithm::RefuseParameter(std::string_view name)
{
  throw std::invalid_argument("There is no parameter \"" + std::string(name) + "\"");
}

} // namespace vesk
