#include "platform/interaction/StateMachine.h"

#include <algorithm>

namespace vesk
{

StateMachine::StateMachine(std::string_view patternName) : m_Pattern(FindStatePattern(patternName)) {}

bool StateMachine::HandleEvent(const StateEvent* stateEvent)
{
  const Transition* transition = stateEvent ? FindTransition(stateEvent->GetId()) : nullptr;
  if (!transition)
    return false;

  // An action may make the machine's owner let go of it.
  const Pointer keepAlive = this;
  m_State = transition->to;
  return std::ranges::all_of(transition->actionIds, [&](int actionId) {
    Action action(actionId);
    return actionId == ActionId::kNothing || ExecuteAction(&action, stateEvent);
  });
}

bool StateMachine::RaiseEvent(int eventId, const StateEvent* cause)
{
  const StateEvent raised(eventId, EventAs<Event>(cause));
  return HandleEvent(&raised);
}

void StateMachine::ResetToStartState()
{
  RaiseEvent(EventId::kReset, nullptr);
  m_State = kStartState;
}

bool StateMachine::ExecuteAction(Action* action, const StateEvent* stateEvent)
{
  const auto handler = m_Handlers.find(action->GetActionId());
  return handler != m_Handlers.end() && handler->second(action, stateEvent);
}

const Transition* StateMachine::FindTransition(int eventId) const
{
  const auto found = std::ranges::find_if(m_Pattern, [&](const Transition& transition) {
    return transition.from == m_State && transition.eventId == eventId;
  });
  return found == m_Pattern.end() ? nullptr : &*found;
}

} // namespace vesk
