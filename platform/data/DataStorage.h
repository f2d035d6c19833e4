#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/Message.h"

#include <vector>

namespace vesk
{

/// Owns the workbench's nodes and knows which were derived from which. A node may have several parents. Lists and
/// look-ups follow the order in which the nodes were added.
class DataStorage : public itk::Object
{
public:
  VESK_CLASS(DataStorage, itk::Object);
  VESK_NEW();

  using Nodes = std::vector<DataNode::Pointer>;

  /// Throws, and changes nothing, when the node is null or here already, or a parent is not here.
  void Add(DataNode* node, const Nodes& parents);

  /// A null parent means none.
  void Add(DataNode* node, DataNode* parent = nullptr);

  /// The node's children stay, and lose this parent. Does nothing for a node that is not here.
  void Remove(const DataNode* node);

  bool Exists(const DataNode* node) const;
  Nodes GetAll() const;

  /// The direct parents.
  Nodes GetSources(const DataNode* node) const;

  /// The children and, unless `onlyDirect`, everything below them.
  Nodes GetDerivations(const DataNode* node, bool onlyDirect = true) const;

  /// The first node of that name, or null.
  DataNode* GetNamedNode(std::string_view name) const;
  DataNode* GetNamedDerivedNode(std::string_view name, const DataNode* parent, bool onlyDirect = true) const;

  /// Sent once the node is here, with its parents.
  Message<DataNode*> AddNodeEvent;

  /// Sent while the node is still here.
  Message<DataNode*> RemoveNodeEvent;

  /// Sent when a node is marked modified, as its own setters do.
  Message<DataNode*> ChangedNodeEvent;

protected:
  DataStorage() = default;
  ~DataStorage() override;

private:
  struct Entry
  {
    DataNode::Pointer node;
    Nodes parents;
    unsigned long observerTag = 0;
    bool leaving = false;
  };

  /// A parent always stands before its children.
  std::vector<Entry> m_Entries;
};

} // namespace vesk
