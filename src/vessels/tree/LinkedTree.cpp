#include "vessels/tree/LinkedTree.h"

#include "vessels/tree/LinkedTreeIterators.h"
#include "vessels/tree/VesselTree.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace
{

constexpr int kNoMinimumLevel = -1;

void skipWord(std::istream& in)
{
  std::string word;
  in >> word;
}

} // namespace

template <class T>
LinkedTree<T>::LinkedTree(LinkedTree& tree, Node<T>& root) : m_Root(&root), m_Owner(tree.m_Owner)
{}

template <class T>
Node<T>* LinkedTree<T>::getRoot() const
{
  return m_Root;
}

template <class T>
int LinkedTree<T>::size() const
{
  int count = 0;
  for (const Node<T>* node = m_Root; node; node = node->nextInPreorder(m_Root))
    ++count;
  return count;
}

template <class T>
Node<T>* LinkedTree<T>::find(const T& data) const
{
  Node<T>* node = m_Root;
  while (node && node->getData() != data)
    node = node->nextInPreorder(m_Root);
  return node;
}

template <class T>
bool LinkedTree<T>::contains(const T& data) const
{
  return find(data) != nullptr;
}

template <class T>
bool LinkedTree<T>::equals(const Tree<T>& other) const
{
  const Node<T>* ours = m_Root;
  const Node<T>* theirs = other.getRoot();
  while (ours && theirs && ours->getData() == theirs->getData())
  {
    ours = ours->nextInPreorder(m_Root);
    theirs = theirs->nextInPreorder(other.getRoot());
  }
  return !ours && !theirs;
}

template <class T>
bool LinkedTree<T>::isRoot(const T& data) const
{
  return m_Root && m_Root->getData() == data;
}

template <class T>
bool LinkedTree<T>::isLeaf(const T& data) const
{
  const Node<T>* node = m_Root && !m_Root->hasChildren() ? m_Root : find(data);
  return node && !node->hasChildren();
}

template <class T>
void LinkedTree<T>::adoptRoot(NodeOwner root)
{
  m_OwnedRoot = std::move(root);
  m_Root = m_OwnedRoot.get();
  m_Owner = this;
}

template <class T>
bool LinkedTree<T>::setRoot(T data)
{
  if (m_Root)
    return false;
  adoptRoot(std::make_unique<LinkedNode<T>>(std::move(data)));
  notifyIterators();
  return true;
}

template <class T>
bool LinkedTree<T>::makeRoot(const TreeIterator<T>& at)
{
  Node<T>* node = at.getNode();
  if (m_Owner != this || !node || node == m_Root || !node->isWithin(m_Root))
    return false;

  std::vector<NodeOwner> path;
  while (Node<T>* parent = node->getParent())
    path.push_back(parent->removeChild(std::exchange(node, parent)));
  path.push_back(std::move(m_OwnedRoot));

  for (std::size_t i = path.size() - 1; i > 0; --i)
    path[i - 1]->addChild(std::move(path[i]));
  adoptRoot(std::move(path.front()));
  notifyIterators();
  return true;
}

template <class T>
bool LinkedTree<T>::swapSubtrees(const TreeIterator<T>& first, const TreeIterator<T>& second)
{
  const Node<T>* a = first.getNode();
  const Node<T>* b = second.getNode();
  if (!a || !b || !a->hasParent() || !b->hasParent() || a->isWithin(b) || b->isWithin(a))
    return false;

  Node<T>& parentOfA = *a->getParent();
  NodeOwner inHand = std::make_unique<LinkedNode<T>>();
  const Node<T>* placeholder = inHand.get();
  inHand = parentOfA.replaceChild(a, std::move(inHand));
  inHand = b->getParent()->replaceChild(b, std::move(inHand));
  parentOfA.replaceChild(placeholder, std::move(inHand));
  notifyIterators();
  return true;
}

template <class T>
void LinkedTree<T>::evacuate(const Node<T>& top)
{
  for (TreeIterator<T>* iterator : m_Iterators)
    iterator->leaveSubtree(top);
  if (m_Owner != this)
    m_Owner->evacuate(top);
}

template <class T>
void LinkedTree<T>::deleteSubtree(Node<T>& top)
{
  evacuate(top);
  if (&top == m_Root)
    m_Root = nullptr;
  if (top.hasParent())
    top.getParent()->removeChild(&top);
  else
    m_Owner->adoptRoot(nullptr);
  notifyIterators();
}

template <class T>
void LinkedTree<T>::clear()
{
  if (m_Root)
    deleteSubtree(*m_Root);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::preorderIterator()
{
  return new PreorderTreeIterator<T>(*this, m_Root);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::preorderIterator(const TreeIterator<T>& from)
{
  return new PreorderTreeIterator<T>(*this, from.getNode());
}

template <class T>
TreeIterator<T>* LinkedTree<T>::postorderIterator()
{
  return new PostorderTreeIterator<T>(*this, m_Root);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::postorderIterator(const TreeIterator<T>& from)
{
  return new PostorderTreeIterator<T>(*this, from.getNode());
}

template <class T>
TreeIterator<T>* LinkedTree<T>::inorderIterator()
{
  return new InorderTreeIterator<T>(*this, m_Root);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::inorderIterator(const TreeIterator<T>& from)
{
  return new InorderTreeIterator<T>(*this, from.getNode());
}

template <class T>
TreeIterator<T>* LinkedTree<T>::leafIterator()
{
  return new LeafTreeIterator<T>(*this, m_Root);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::leafIterator(const TreeIterator<T>& from)
{
  return new LeafTreeIterator<T>(*this, from.getNode());
}

template <class T>
TreeIterator<T>* LinkedTree<T>::levelorderIterator(int maximumLevel)
{
  return levelorderIterator(kNoMinimumLevel, maximumLevel);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::levelorderIterator(int minimumLevel, int maximumLevel)
{
  return new LevelorderTreeIterator<T>(*this, minimumLevel, maximumLevel);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::levelorderIterator(const TreeIterator<T>& from, int maximumLevel)
{
  return from.getTree()->levelorderIterator(maximumLevel);
}

template <class T>
TreeIterator<T>* LinkedTree<T>::levelorderIterator(const TreeIterator<T>& from, int minimumLevel, int maximumLevel)
{
  return from.getTree()->levelorderIterator(minimumLevel, maximumLevel);
}

template <class T>
ArbitraryTreeIterator<T>* LinkedTree<T>::walkIterator()
{
  return new WalkTreeIterator<T>(*this, m_Root, {TreeIteratorType::Preorder});
}

template <class T>
ArbitraryTreeIterator<T>* LinkedTree<T>::walkIterator(const TreeIterator<T>& from)
{
  const WalkOrder order = dynamic_cast<const AbstractLinkedTreeIterator<T>&>(from).getWalkOrder();
  return new WalkTreeIterator<T>(*this, from.getNode(), order);
}

template <class T>
void LinkedTree<T>::write(std::ostream& out) const
{
  out << "QUOR-VUB 2000 Tree\n"
      << "{ ";
  if (m_Root)
    m_Root->write(out << '\n', 1);
  out << "\n}" << std::endl;
}

template <class T>
void LinkedTree<T>::read(std::istream& in)
{
  constexpr int kHeaderWords = 3;
  if (m_Root)
    return;

  for (int word = 0; word < kHeaderWords; ++word)
    skipWord(in);
  char openingBrace = 0;
  if (!(in >> openingBrace >> std::ws))
    return;

  if (in.peek() != '}')
  {
    adoptRoot(std::make_unique<LinkedNode<T>>());
    m_Root->read(in);
  }
  // The tree is complete without its closing brace.
  if (in && !(in >> std::ws).eof())
    skipWord(in);
}

template <class T>
bool LinkedTree<T>::registerIterator(TreeIterator<T>* iterator)
{
  if (!iterator || std::ranges::find(m_Iterators, iterator) != m_Iterators.end())
    return false;
  m_Iterators.push_back(iterator);
  return true;
}

template <class T>
bool LinkedTree<T>::unregisterIterator(TreeIterator<T>* iterator)
{
  return std::erase(m_Iterators, iterator) > 0;
}

template <class T>
void LinkedTree<T>::notifyIterators()
{
  for (TreeIterator<T>* iterator : m_Iterators)
    iterator->hasNext();
}

template class LinkedTree<ar<Vessel>>;
