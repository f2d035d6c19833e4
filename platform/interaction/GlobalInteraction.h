#pragma once

#include "platform/interaction/Interactor.h"

#include <vector>

namespace vesk
{

/// Gets every event of every view, as a tool manager does.
class EventListener
{
public:
  /// True when the event was of use. Must not throw.
  virtual bool HandleEvent(const StateEvent* stateEvent) = 0;

protected:
  ~EventListener() = default;
};

/// Where the views send their events. Each event goes to all listeners, and then to one interactor: the one that is in
/// the middle of a gesture, or else the highest bidder (of equals, the last added). For use on the GUI thread.
///
/// Listeners and interactors may be added and removed while an event is being handled.
class GlobalInteraction
{
public:
  static GlobalInteraction* GetInstance();

  /// Keeps the interactor alive until it is removed. Does nothing for null, or for one that is here already.
  void AddInteractor(Interactor* interactor);

  /// Also ends its gesture. Does nothing for one that is not here.
  void RemoveInteractor(Interactor* interactor);
  bool InteractorRegistered(const Interactor* interactor) const;

  /// A listener must remove itself before it dies.
  void AddListener(EventListener* listener);
  void RemoveListener(EventListener* listener);

  /// True when anybody had a use for the event. An exception that leaves an interactor is logged, and ends its gesture.
  bool HandleEvent(const Event& event);

private:
  GlobalInteraction() = default;

  bool InformListeners(const StateEvent& stateEvent);
  bool InformInteractor(const StateEvent& stateEvent);
  Interactor* ChooseInteractor(const StateEvent& stateEvent) const;

  std::vector<EventListener*> m_Listeners;
  std::vector<Interactor::Pointer> m_Interactors;
};

} // namespace vesk
