#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/WeakPointer.h"
#include "platform/interaction/StateMachine.h"

namespace vesk
{

/// Lets the user edit the data of one node. It gets events once it is added to the `GlobalInteraction`.
class Interactor : public StateMachine
{
public:
  VESK_CLASS(Interactor, StateMachine);

  /// Null once the node has died: the interactor does not keep it alive.
  DataNode* GetDataNode() const { return m_DataNode; }

  /// Null without a node.
  BaseData* GetData() const;

  /// The interactor's bid for an event, from 0 (not for me) to 1 (certainly for me). By default `kPlainBid` when it has
  /// data and its current state has a transition for the event.
  virtual float CanHandleEvent(const StateEvent* stateEvent) const;

protected:
  static constexpr float kPlainBid = 0.5f;

  Interactor(std::string_view patternName, DataNode* node);

private:
  WeakPointer<DataNode> m_DataNode;
};

} // namespace vesk
