#include "platform/data/DataStorage.h"

#include "platform/common/Error.h"

#include <itkCommand.h>

#include <algorithm>

namespace vesk
{
namespace
{

bool Contains(const DataStorage::Nodes& nodes, const DataNode* node)
{
  return std::ranges::find(nodes, node, &DataNode::Pointer::GetPointer) != nodes.end();
}

DataNode* FindNamed(const DataStorage::Nodes& nodes, std::string_view name)
{
  const auto found =
    std::ranges::find_if(nodes, [&](const DataNode* node) { return node->GetStringProperty("name") == name; });
  return found == nodes.end() ? nullptr : found->GetPointer();
}

template <class TEntries>
auto FindEntry(TEntries& entries, const DataNode* node)
{
  return std::ranges::find_if(entries, [&](const auto& entry) { return entry.node.GetPointer() == node; });
}

} // namespace

DataStorage::~DataStorage()
{
  for (const Entry& entry : m_Entries)
    entry.node->RemoveObserver(entry.observerTag);
}

void DataStorage::Add(DataNode* node, const Nodes& parents)
{
  if (!node)
    VESK_THROW("No node was given.");
  if (Exists(node))
    VESK_THROW("The node \"" << node->GetName() << "\" is in the data storage already.");
  if (!std::ranges::all_of(parents, [this](const DataNode* parent) { return Exists(parent); }))
    VESK_THROW("A parent of the node \"" << node->GetName() << "\" is not in the data storage.");

  const auto relayChange = [this, node](const itk::EventObject&) { ChangedNodeEvent.Send(node); };
  m_Entries.push_back(
    {.node = node, .parents = parents, .observerTag = node->AddObserver(itk::ModifiedEvent(), relayChange)});
  Modified();

  const DataNode::Pointer keptForListeners = node;
  AddNodeEvent.Send(node);
}

void DataStorage::Add(DataNode* node, DataNode* parent)
{
  Add(node, parent ? Nodes{parent} : Nodes{});
}

void DataStorage::Remove(const DataNode* node)
{
  auto entry = FindEntry(m_Entries, node);
  if (entry == m_Entries.end() || entry->leaving)
    return;

  const DataNode::Pointer leaving = entry->node;
  entry->leaving = true;
  leaving->RemoveObserver(entry->observerTag);
  RemoveNodeEvent.Send(leaving);

  // The listeners may have added and removed other nodes.
  m_Entries.erase(FindEntry(m_Entries, node));
  for (Entry& other : m_Entries)
    std::erase(other.parents, leaving);
  Modified();
}

bool DataStorage::Exists(const DataNode* node) const
{
  return FindEntry(m_Entries, node) != m_Entries.end();
}

DataStorage::Nodes DataStorage::GetAll() const
{
  Nodes nodes;
  for (const Entry& entry : m_Entries)
    nodes.push_back(entry.node);
  return nodes;
}

DataStorage::Nodes DataStorage::GetSources(const DataNode* node) const
{
  const auto entry = FindEntry(m_Entries, node);
  return entry == m_Entries.end() ? Nodes{} : entry->parents;
}

DataStorage::Nodes DataStorage::GetDerivations(const DataNode* node, bool onlyDirect) const
{
  Nodes derived;
  const auto counts = [&](const DataNode* parent) {
    return parent == node || (!onlyDirect && Contains(derived, parent));
  };
  for (const Entry& entry : m_Entries)
    if (std::ranges::any_of(entry.parents, counts))
      derived.push_back(entry.node);
  return derived;
}

DataNode* DataStorage::GetNamedNode(std::string_view name) const
{
  return FindNamed(GetAll(), name);
}

DataNode* DataStorage::GetNamedDerivedNode(std::string_view name, const DataNode* parent, bool onlyDirect) const
{
  return FindNamed(GetDerivations(parent, onlyDirect), name);
}

} // namespace vesk
