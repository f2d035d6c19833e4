#include "vessels/tree/LinkedTreeIterators.h"

#include "vessels/tree/VesselTree.h"

template <class T>
AbstractLinkedTreeIterator<T>::AbstractLinkedTreeIterator(LinkedTree<T>& tree, Node<T>* first)
  : m_Tree(&tree), m_Current(first), m_Pending(first)
{}

template <class T>
Node<T>& AbstractLinkedTreeIterator<T>::current() const
{
  if (!m_Current)
    throw NoSuchElementException();
  return *m_Current;
}

template <class T>
Node<T>* AbstractLinkedTreeIterator<T>::root() const
{
  return m_Tree->getRoot();
}

template <class T>
bool AbstractLinkedTreeIterator<T>::hasNext()
{
  if (!m_Pending && m_Current)
    m_Pending = successor(*m_Current);
  return m_Pending != nullptr;
}

template <class T>
T AbstractLinkedTreeIterator<T>::next()
{
  if (!hasNext())
    throw NoSuchElementException();
  m_Current = m_Pending;
  m_Pending = successor(*m_Current);
  return m_Current->getData();
}

template <class T>
LinkedTree<T>* AbstractLinkedTreeIterator<T>::getTree() const
{
  return m_Tree;
}

template <class T>
Node<T>* AbstractLinkedTreeIterator<T>::getNode() const
{
  return m_Current;
}

template <class T>
WalkOrder AbstractLinkedTreeIterator<T>::getWalkOrder() const
{
  return {this->getType()};
}

template <class T>
bool AbstractLinkedTreeIterator<T>::isValid() const
{
  return m_Current != nullptr;
}

template <class T>
bool AbstractLinkedTreeIterator<T>::isRoot() const
{
  return m_Current && m_Current == root();
}

template <class T>
bool AbstractLinkedTreeIterator<T>::hasParent() const
{
  return m_Current && m_Current->hasParent();
}

template <class T>
bool AbstractLinkedTreeIterator<T>::hasChild(int index) const
{
  return m_Current && m_Current->getChild(index);
}

template <class T>
int AbstractLinkedTreeIterator<T>::getNumberOfChildren() const
{
  return m_Current ? m_Current->getNumberOfChildren() : -1;
}

template <class T>
int AbstractLinkedTreeIterator<T>::indexOfData(const T& data) const
{
  return m_Current ? m_Current->indexOfData(data) : -1;
}

template <class T>
int AbstractLinkedTreeIterator<T>::countFromHere() const
{
  if (!m_Current || !m_Current->hasChildren())
    return 0;
  int count = 0;
  for (const Node<T>* node = m_Current; node; node = node->nextInPreorder(root()))
    ++count;
  return count;
}

template <class T>
T AbstractLinkedTreeIterator<T>::get() const
{
  return current().getData();
}

template <class T>
T AbstractLinkedTreeIterator<T>::set(T data)
{
  return current().setData(std::move(data));
}

template <class T>
bool AbstractLinkedTreeIterator<T>::isLeaf() const
{
  return !current().hasChildren();
}

template <class T>
Tree<T>* AbstractLinkedTreeIterator<T>::getSubTree() const
{
  return new LinkedTree<T>(*m_Tree, current());
}

template <class T>
bool AbstractLinkedTreeIterator<T>::append(typename Node<T>::Owner subtree)
{
  if (!root())
  {
    m_Tree->adoptRoot(std::move(subtree));
    m_Current = root();
    m_Pending = nullptr;
  }
  else if (m_Current)
    m_Current->addChild(std::move(subtree));
  else
    return false;
  m_Tree->notifyIterators();
  return true;
}

template <class T>
bool AbstractLinkedTreeIterator<T>::addChild(T data)
{
  return append(std::make_unique<LinkedNode<T>>(std::move(data)));
}

template <class T>
bool AbstractLinkedTreeIterator<T>::addSubTree(const Tree<T>& tree)
{
  return tree.getRoot() && append(LinkedNode<T>::copyOf(*tree.getRoot()));
}

template <class T>
bool AbstractLinkedTreeIterator<T>::setChild(int index, T data)
{
  if (!m_Current || index < 0)
    return false;
  if (const Node<T>* replaced = m_Current->getChild(index))
  {
    leaveSubtree(*replaced);
    m_Tree->evacuate(*replaced);
  }
  m_Current->setChild(index, std::make_unique<LinkedNode<T>>(std::move(data)));
  m_Tree->notifyIterators();
  return true;
}

template <class T>
void AbstractLinkedTreeIterator<T>::leaveSubtree(const Node<T>& top)
{
  while (m_Pending && m_Pending->isWithin(&top))
    m_Pending = successor(*m_Pending);
  if (m_Current && m_Current->isWithin(&top))
    m_Current = nullptr;
}

template <class T>
void AbstractLinkedTreeIterator<T>::deleteSubtree(Node<T>& top)
{
  leaveSubtree(top);
  m_Tree->deleteSubtree(top);
}

template <class T>
bool AbstractLinkedTreeIterator<T>::remove()
{
  if (!m_Current)
    return false;
  deleteSubtree(*m_Current);
  return true;
}

template <class T>
bool AbstractLinkedTreeIterator<T>::removeChild(int index)
{
  if (!hasChild(index))
    return false;
  deleteSubtree(*m_Current->getChild(index));
  return true;
}

template <class T>
bool AbstractLinkedTreeIterator<T>::removeNode()
{
  if (!hasParent() || isRoot())
    return false;
  for (auto& child : m_Current->takeChildren())
    m_Current->getParent()->addChild(std::move(child));
  return remove();
}

template <class T>
TreeIterator<T>* AbstractLinkedTreeIterator<T>::childIterator() const
{
  return new ChildTreeIterator<T>(*m_Tree, m_Current);
}

template <class T>
TreeIterator<T>* AbstractLinkedTreeIterator<T>::rootIterator() const
{
  return new RootTreeIterator<T>(*m_Tree, m_Current);
}

template <class T>
TreeIterator<T>* AbstractLinkedTreeIterator<T>::walkIterator(int index) const
{
  return hasChild(index) ? new WalkTreeIterator<T>(*m_Tree, m_Current->getChild(index), getWalkOrder()) : nullptr;
}

template <class T>
void AbstractLinkedTreeIterator<T>::assign(const TreeIterator<T>& other)
{
  const auto& linked = dynamic_cast<const AbstractLinkedTreeIterator&>(other);
  m_Tree = linked.m_Tree;
  m_Current = linked.m_Current;
  m_Pending = linked.m_Pending;
}

template <class T>
PreorderTreeIterator<T>::PreorderTreeIterator(LinkedTree<T>& tree, Node<T>* start)
  : AbstractLinkedTreeIterator<T>(tree, start)
{}

template <class T>
Node<T>* PreorderTreeIterator<T>::successor(const Node<T>& node)
{
  return node.nextInPreorder(this->root());
}

template <class T>
PostorderTreeIterator<T>::PostorderTreeIterator(LinkedTree<T>& tree, Node<T>* start)
  : AbstractLinkedTreeIterator<T>(tree, start ? start->firstLeaf() : nullptr)
{}

template <class T>
Node<T>* PostorderTreeIterator<T>::successor(const Node<T>& node)
{
  return node.nextInPostorder(this->root());
}

template <class T>
LeafTreeIterator<T>::LeafTreeIterator(LinkedTree<T>& tree, Node<T>* start)
  : AbstractLinkedTreeIterator<T>(tree, start ? start->firstLeaf() : nullptr)
{}

template <class T>
Node<T>* LeafTreeIterator<T>::successor(const Node<T>& node)
{
  Node<T>* following = node.nextInPreorder(this->root());
  return following ? following->firstLeaf() : nullptr;
}

template <class T>
ChildTreeIterator<T>::ChildTreeIterator(LinkedTree<T>& tree, const Node<T>* parent)
  : AbstractLinkedTreeIterator<T>(tree, parent ? parent->firstChild() : nullptr)
{}

template <class T>
Node<T>* ChildTreeIterator<T>::successor(const Node<T>& node)
{
  return node.nextSibling();
}

template <class T>
RootTreeIterator<T>::RootTreeIterator(LinkedTree<T>& tree, const Node<T>* descendant)
  : AbstractLinkedTreeIterator<T>(tree, nullptr)
{
  if (descendant)
    this->m_Current = this->m_Pending = successor(*descendant);
}

template <class T>
Node<T>* RootTreeIterator<T>::successor(const Node<T>& node)
{
  return &node == this->root() ? nullptr : node.getParent();
}

template <class T>
LevelorderTreeIterator<T>::LevelorderTreeIterator(LinkedTree<T>& tree, int minimumLevel, int maximumLevel)
  : AbstractLinkedTreeIterator<T>(tree, nullptr), m_MinimumLevel(minimumLevel), m_MaximumLevel(maximumLevel)
{
  if (tree.getRoot())
    m_Queue.push_back({tree.getRoot(), 0});
  this->m_Current = this->m_Pending = takeFromQueue();
}

template <class T>
Node<T>* LevelorderTreeIterator<T>::takeFromQueue()
{
  while (!m_Queue.empty() && m_Queue.front().level <= m_MaximumLevel)
  {
    const auto [node, level] = m_Queue.front();
    m_Queue.pop_front();
    for (Node<T>* child = node->firstChild(); child; child = child->nextSibling())
      m_Queue.push_back({child, level + 1});
    if (level >= m_MinimumLevel)
      return node;
  }
  return nullptr;
}

template <class T>
void LevelorderTreeIterator<T>::leaveSubtree(const Node<T>& top)
{
  AbstractLinkedTreeIterator<T>::leaveSubtree(top);
  std::erase_if(m_Queue, [&](const Waiting& waiting) { return waiting.node->isWithin(&top); });
}

template <class T>
WalkTreeIterator<T>::WalkTreeIterator(LinkedTree<T>& tree, Node<T>* start, WalkOrder order)
  : AbstractLinkedTreeIterator<T>(tree, start)
{
  restartInner(order);
}

template <class T>
void WalkTreeIterator<T>::restartInner(WalkOrder order)
{
  LinkedTree<T>& tree = *this->m_Tree;
  switch (order.type)
  {
    case TreeIteratorType::Preorder:
      m_Inner = std::make_unique<PreorderTreeIterator<T>>(tree, this->m_Current);
      break;
    case TreeIteratorType::Postorder:
      m_Inner = std::make_unique<PostorderTreeIterator<T>>(tree, this->m_Current);
      break;
    case TreeIteratorType::Levelorder:
      m_Inner = std::make_unique<LevelorderTreeIterator<T>>(tree, 0, order.maximumLevel);
      break;
    case TreeIteratorType::Child:
      m_Inner = std::make_unique<ChildTreeIterator<T>>(tree, this->m_Current);
      break;
    case TreeIteratorType::Root:
      m_Inner = std::make_unique<RootTreeIterator<T>>(tree, this->m_Current);
      break;
    default:
      throw new IllegalArgumentException;
  }
  this->m_Pending = m_Inner->m_Pending;
}

template <class T>
TreeIterator<T>* WalkTreeIterator<T>::clone() const
{
  auto copy = std::make_unique<WalkTreeIterator>(*this->m_Tree, this->m_Current, getWalkOrder());
  copy->m_Inner.reset(dynamic_cast<AbstractLinkedTreeIterator<T>*>(m_Inner->clone()));
  copy->m_Pending = this->m_Pending;
  return copy.release();
}

template <class T>
void WalkTreeIterator<T>::assign(const TreeIterator<T>& other)
{
  AbstractLinkedTreeIterator<T>::assign(other);
  m_Inner->assign(other);
}

template <class T>
bool WalkTreeIterator<T>::hasNext()
{
  m_Inner->hasNext();
  this->m_Pending = m_Inner->m_Pending;
  return this->m_Pending != nullptr;
}

template <class T>
T WalkTreeIterator<T>::next()
{
  T data = m_Inner->next();
  this->m_Current = m_Inner->m_Current;
  this->m_Pending = m_Inner->m_Pending;
  return data;
}

template <class T>
template <class Edit>
bool WalkTreeIterator<T>::restartAtNewRoot(Edit edit)
{
  const bool wasEmpty = !this->root();
  const bool edited = edit();
  if (wasEmpty && edited)
    restartInner(getWalkOrder());
  return edited;
}

template <class T>
bool WalkTreeIterator<T>::addChild(T data)
{
  return restartAtNewRoot([&] { return AbstractLinkedTreeIterator<T>::addChild(std::move(data)); });
}

template <class T>
bool WalkTreeIterator<T>::addSubTree(const Tree<T>& tree)
{
  return restartAtNewRoot([&] { return AbstractLinkedTreeIterator<T>::addSubTree(tree); });
}

template <class T>
void WalkTreeIterator<T>::leaveSubtree(const Node<T>& top)
{
  m_Inner->leaveSubtree(top);
  this->m_Pending = m_Inner->m_Pending;
  AbstractLinkedTreeIterator<T>::leaveSubtree(top);
}

template <class T>
bool WalkTreeIterator<T>::goChild(int index)
{
  Node<T>* child = this->current().getChild(index);
  if (child)
    this->m_Current = child;
  return child != nullptr;
}

template <class T>
bool WalkTreeIterator<T>::goParent()
{
  Node<T>* parent = this->current().getParent();
  if (!parent)
    return false;
  this->m_Current = parent;
  if (getType() != TreeIteratorType::Preorder && getType() != TreeIteratorType::Postorder)
    restartInner(getWalkOrder());
  return true;
}

template class AbstractLinkedTreeIterator<ar<Vessel>>;
template class PreorderTreeIterator<ar<Vessel>>;
template class InorderTreeIterator<ar<Vessel>>;
template class PostorderTreeIterator<ar<Vessel>>;
template class LeafTreeIterator<ar<Vessel>>;
template class ChildTreeIterator<ar<Vessel>>;
template class RootTreeIterator<ar<Vessel>>;
template class LevelorderTreeIterator<ar<Vessel>>;
template class WalkTreeIterator<ar<Vessel>>;
