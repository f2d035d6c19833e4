#include "platform/interaction/Interactor.h"

namespace vesk
{

Interactor::Interactor(std::string_view patternName, DataNode* node) : StateMachine(patternName), m_DataNode(node) {}

BaseData* Interactor::GetData() const
{
  return m_DataNode ? m_DataNode->GetData() : nullptr;
}

float Interactor::CanHandleEvent(const StateEvent* stateEvent) const
{
  return GetData() && HasTransition(stateEvent->GetId()) ? kPlainBid : 0.0f;
}

} // namespace vesk
