#include "vessels/tree/Node.h"

#include "vessels/tree/Vessel.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>

namespace
{

constexpr char kLeafMark = '-';
constexpr char kChildrenBegin = '<';
constexpr char kChildSeparator = '|';
constexpr char kChildrenEnd = '>';

/// The brackets of a child list stand one level below their node, the children two.
constexpr int kLevelsPerGeneration = 2;

std::string indentation(int level)
{
  return std::string(3 * static_cast<std::size_t>(level), ' ');
}

/// The next character that is not white space; 0 from a failed stream.
char readMark(std::istream& in)
{
  char mark = 0;
  in >> mark;
  return mark;
}

} // namespace

template <class T>
Node<T>* Node<T>::firstChildFrom(int index) const
{
  for (; index < getNumberOfChildren(); ++index)
    if (Node* child = getChild(index))
      return child;
  return nullptr;
}

template <class T>
Node<T>* Node<T>::firstChild() const
{
  return firstChildFrom(0);
}

template <class T>
Node<T>* Node<T>::nextSibling() const
{
  const Node* parent = getParent();
  return parent ? parent->firstChildFrom(parent->indexOfChild(this) + 1) : nullptr;
}

template <class T>
Node<T>* Node<T>::firstLeaf()
{
  Node* node = this;
  while (Node* child = node->firstChild())
    node = child;
  return node;
}

template <class T>
Node<T>* Node<T>::nextInPreorder(const Node* top) const
{
  if (Node* child = firstChild())
    return child;
  for (const Node* node = this; node && node != top; node = node->getParent())
    if (Node* sibling = node->nextSibling())
      return sibling;
  return nullptr;
}

template <class T>
Node<T>* Node<T>::nextInPostorder(const Node* top) const
{
  if (this == top)
    return nullptr;
  Node* sibling = nextSibling();
  return sibling ? sibling->firstLeaf() : getParent();
}

template <class T>
bool Node<T>::isWithin(const Node* top) const
{
  const Node* node = this;
  while (node && node != top)
    node = node->getParent();
  return node != nullptr;
}

template <class T>
LinkedNode<T>::LinkedNode(T data) : m_Data(std::move(data))
{}

template <class T>
LinkedNode<T>::~LinkedNode()
{
  // Each descendant is emptied before it goes, so that destructors do not nest as deep as the tree.
  std::vector<Owner> remaining = takeChildren();
  while (!remaining.empty())
  {
    const Owner node = std::move(remaining.back());
    remaining.pop_back();
    std::ranges::move(node->takeChildren(), std::back_inserter(remaining));
  }
}

template <class T>
auto LinkedNode<T>::copyOf(const Node<T>& subtree) -> Owner
{
  Owner top = std::make_unique<LinkedNode>(subtree.getData());
  std::vector<std::pair<const Node<T>*, Node<T>*>> unfinished{{&subtree, top.get()}};
  while (!unfinished.empty())
  {
    const auto [original, copy] = unfinished.back();
    unfinished.pop_back();
    for (const Node<T>* child = original->firstChild(); child; child = child->nextSibling())
      unfinished.emplace_back(child, &copy->addChild(std::make_unique<LinkedNode>(child->getData())));
  }
  return top;
}

template <class T>
const T& LinkedNode<T>::getData() const
{
  return m_Data;
}

template <class T>
T LinkedNode<T>::setData(T data)
{
  return std::exchange(m_Data, std::move(data));
}

template <class T>
Node<T>* LinkedNode<T>::getParent() const
{
  return m_Parent;
}

template <class T>
bool LinkedNode<T>::hasParent() const
{
  return m_Parent != nullptr;
}

template <class T>
void LinkedNode<T>::setParent(Node<T>* parent)
{
  m_Parent = parent;
}

template <class T>
bool LinkedNode<T>::hasChildren() const
{
  return !m_Children.empty();
}

template <class T>
int LinkedNode<T>::getNumberOfChildren() const
{
  return static_cast<int>(m_Children.size());
}

template <class T>
Node<T>* LinkedNode<T>::getChild(int index) const
{
  return index >= 0 && index < getNumberOfChildren() ? m_Children[index].get() : nullptr;
}

template <class T>
int LinkedNode<T>::indexOfData(const T& data) const
{
  for (int index = 0; index < getNumberOfChildren(); ++index)
    if (m_Children[index] && m_Children[index]->getData() == data)
      return index;
  return -1;
}

template <class T>
int LinkedNode<T>::indexOfChild(const Node<T>* child) const
{
  // A walk asks for one child after the other. Searching on from the last answer keeps it linear on wide nodes.
  const int count = child ? getNumberOfChildren() : 0;
  for (int step = 0; step < count; ++step)
  {
    const int index = (m_LastFoundIndex + step) % count;
    if (m_Children[index].get() == child)
      return m_LastFoundIndex = index;
  }
  return -1;
}

template <class T>
Node<T>& LinkedNode<T>::addChild(Owner child)
{
  child->setParent(this);
  return *m_Children.emplace_back(std::move(child));
}

template <class T>
void LinkedNode<T>::setChild(std::size_t index, Owner child)
{
  if (index >= m_Children.size())
    m_Children.resize(index + 1);
  child->setParent(this);
  m_Children[index] = std::move(child);
}

template <class T>
auto LinkedNode<T>::removeChild(const Node<T>* child) -> Owner
{
  const int index = indexOfChild(child);
  if (index < 0)
    return nullptr;
  Owner removed = std::move(m_Children[index]);
  removed->setParent(nullptr);
  m_Children.erase(m_Children.begin() + index);
  while (!m_Children.empty() && !m_Children.back())
    m_Children.pop_back();
  return removed;
}

template <class T>
auto LinkedNode<T>::replaceChild(const Node<T>* child, Owner&& replacement) -> Owner
{
  const int index = indexOfChild(child);
  if (index < 0)
    return nullptr;
  m_Children[index]->setParent(nullptr);
  replacement->setParent(this);
  return std::exchange(m_Children[index], std::move(replacement));
}

template <class T>
auto LinkedNode<T>::takeChildren() -> std::vector<Owner>
{
  std::vector<Owner> children = std::exchange(m_Children, {});
  std::erase(children, nullptr);
  for (const Owner& child : children)
    child->setParent(nullptr);
  return children;
}

template <class T>
void LinkedNode<T>::write(std::ostream& out, int level) const
{
  const Node<T>* node = this;
  while (true)
  {
    out << indentation(level) << node->getData() << ' ';
    if (node->hasChildren())
    {
      out << '\n' << indentation(level + 1) << kChildrenBegin << '\n';
      node = node->firstChild();
      level += kLevelsPerGeneration;
      continue;
    }

    out << kLeafMark;
    while (node != this && !node->nextSibling())
    {
      node = node->getParent();
      level -= kLevelsPerGeneration;
      out << '\n' << indentation(level + 1) << kChildrenEnd << '\n' << indentation(level);
    }
    if (node == this)
      return;
    out << kChildSeparator << '\n';
    node = node->nextSibling();
  }
}

template <class T>
void LinkedNode<T>::read(std::istream& in)
{
  in >> m_Data;
  Node<T>* node = this;
  while (in)
  {
    if (readMark(in) != kChildrenBegin)
    {
      while (node != this && readMark(in) == kChildrenEnd)
        node = node->getParent();
      if (node == this)
        return;
      node = node->getParent();
    }
    if (T data; in >> data)
      node = &node->addChild(std::make_unique<LinkedNode>(std::move(data)));
  }
}

template class Node<ar<Vessel>>;
template class LinkedNode<ar<Vessel>>;
