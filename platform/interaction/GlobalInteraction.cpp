#include "platform/interaction/GlobalInteraction.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <algorithm>

namespace vesk
{

GlobalInteraction* GlobalInteraction::GetInstance()
{
  static GlobalInteraction instance;
  return &instance;
}

void GlobalInteraction::AddInteractor(Interactor* interactor)
{
  if (interactor && !InteractorRegistered(interactor))
    m_Interactors.emplace_back(interactor);
}

void GlobalInteraction::RemoveInteractor(Interactor* interactor)
{
  if (!InteractorRegistered(interactor))
    return;
  const Interactor::Pointer removed = interactor;
  std::erase(m_Interactors, removed);
  removed->ResetToStartState();
}

bool GlobalInteraction::InteractorRegistered(const Interactor* interactor) const
{
  return std::ranges::count(m_Interactors, interactor, &Interactor::Pointer::GetPointer) > 0;
}

void GlobalInteraction::AddListener(EventListener* listener)
{
  if (std::ranges::count(m_Listeners, listener) == 0)
    m_Listeners.push_back(listener);
}

void GlobalInteraction::RemoveListener(EventListener* listener)
{
  std::erase(m_Listeners, listener);
}

bool GlobalInteraction::HandleEvent(const Event& event)
{
  const StateEvent stateEvent(EventIdOf(event.GetGesture()), &event);
  const bool usedByListener = InformListeners(stateEvent);
  const bool usedByInteractor = InformInteractor(stateEvent);
  return usedByListener || usedByInteractor;
}

bool GlobalInteraction::InformListeners(const StateEvent& stateEvent)
{
  bool used = false;
  for (EventListener* listener : std::vector(m_Listeners))
    if (std::ranges::count(m_Listeners, listener) > 0)
      used |= listener->HandleEvent(&stateEvent);
  return used;
}

bool GlobalInteraction::InformInteractor(const StateEvent& stateEvent)
{
  Interactor::Pointer interactor;
  try
  {
    interactor = ChooseInteractor(stateEvent);
    return interactor && interactor->HandleEvent(&stateEvent);
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "An interactor failed: " << MessageOf(error);
    if (interactor)
      interactor->ResetToStartState();
    return true;
  }
}

Interactor* GlobalInteraction::ChooseInteractor(const StateEvent& stateEvent) const
{
  Interactor* chosen = nullptr;
  float highestBid = 0;
  for (Interactor* interactor : m_Interactors)
  {
    // Some bid for every event, and would starve those that can do something with it.
    if (!interactor->GetDataNode() || !interactor->HasTransition(stateEvent.GetId()))
      continue;
    if (!interactor->IsInStartState())
      return interactor;

    const float bid = interactor->CanHandleEvent(&stateEvent);
    if (bid > 0 && bid >= highestBid)
    {
      highestBid = bid;
      chosen = interactor;
    }
  }
  return chosen;
}

} // namespace vesk
