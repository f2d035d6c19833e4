#pragma once

#include "platform/common/Object.h"
#include "platform/interaction/Event.h"
#include "platform/interaction/StatePatterns.h"

#include <functional>
#include <map>

namespace vesk
{

/// One thing that a pattern asks for: see `ActionId`.
class Action
{
public:
  explicit Action(int id) : m_Id(id) {}

  int GetActionId() const { return m_Id; }

private:
  int m_Id;
};

/// Follows a state pattern, which says when things happen. A subclass says what happens, by connecting its methods to
/// the pattern's actions.
class StateMachine : public itk::Object
{
public:
  VESK_CLASS(StateMachine, itk::Object);

  /// Takes the current state's transition for the event: first changes the state, then runs the actions in order until
  /// one fails. An action may therefore call this again, with an event of its own.
  ///
  /// True when there was a transition and all its actions succeeded. A view keeps a gesture that was not handled for
  /// its own navigation.
  virtual bool HandleEvent(const StateEvent* stateEvent);

  /// `HandleEvent` for an action's answer: a new event with that id, which carries the user's event of `cause`.
  bool RaiseEvent(int eventId, const StateEvent* cause);

  bool HasTransition(int eventId) const { return FindTransition(eventId) != nullptr; }
  bool IsInStartState() const { return m_State == kStartState; }

  /// Gives up the gesture that is under way.
  void ResetToStartState();

protected:
  /// Throws `std::invalid_argument` for a name that is not one of `Pattern`.
  explicit StateMachine(std::string_view patternName);

  /// Replaces what the action was connected to. The handler may be virtual.
  template <class TMachine>
  void ConnectAction(int actionId, bool (TMachine::*handler)(Action*, const StateEvent*))
  {
    m_Handlers[actionId] = std::bind_front(handler, static_cast<TMachine*>(this));
  }

  /// Calls the connected handler; false when there is none.
  virtual bool ExecuteAction(Action* action, const StateEvent* stateEvent);

private:
  const Transition* FindTransition(int eventId) const;

  StatePattern m_Pattern;
  std::string_view m_State = kStartState;
  std::map<int, std::function<bool(Action*, const StateEvent*)>> m_Handlers;
};

} // namespace vesk
