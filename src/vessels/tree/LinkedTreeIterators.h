#pragma once

#include "vessels/tree/LinkedTree.h"

#include <deque>

/// What a walk iterator needs to know of the order that it follows.
struct WalkOrder
{
  TreeIteratorType type;
  int maximumLevel = 0; ///< level-order only
};

/// All that the iterators of a LinkedTree share. They differ in their first node and in successor().
template <class T>
class AbstractLinkedTreeIterator : public virtual TreeIterator<T>
{
public:
  bool hasNext() override;
  T next() override;
  bool remove() override;

  LinkedTree<T>* getTree() const override;
  Node<T>* getNode() const override;
  virtual WalkOrder getWalkOrder() const;

  bool isValid() const override;
  bool isRoot() const override;
  bool hasParent() const override;
  bool hasChild(int index) const override;
  int getNumberOfChildren() const override;
  int indexOfData(const T& data) const override;
  int countFromHere() const override;

  T get() const override;
  T set(T data) override;
  bool isLeaf() const override;
  Tree<T>* getSubTree() const override;

  bool addChild(T data) override;
  bool addSubTree(const Tree<T>& tree) override;
  bool setChild(int index, T data) override;
  bool removeChild(int index) override;
  bool removeNode() override;

  TreeIterator<T>* childIterator() const override;
  TreeIterator<T>* rootIterator() const override;
  TreeIterator<T>* walkIterator(int index) const override;
  void assign(const TreeIterator<T>& other) override;

  void leaveSubtree(const Node<T>& top) override;

protected:
  AbstractLinkedTreeIterator(LinkedTree<T>& tree, Node<T>* first);

  /// The node that follows `node`, or null at the end.
  virtual Node<T>* successor(const Node<T>& node) = 0;

  /// The current node; throws NoSuchElementException when there is none.
  Node<T>& current() const;
  Node<T>* root() const;

  LinkedTree<T>* m_Tree;
  Node<T>* m_Current;
  Node<T>* m_Pending; ///< what next() moves to

private:
  template <class>
  friend class WalkTreeIterator;

  bool append(typename Node<T>::Owner subtree);
  void deleteSubtree(Node<T>& top);
};

// Each of these begins with the subtree of `start`, and is empty when that is null.

template <class T>
class PreorderTreeIterator : public AbstractLinkedTreeIterator<T>
{
public:
  PreorderTreeIterator(LinkedTree<T>& tree, Node<T>* start);
  TreeIteratorType getType() const override { return TreeIteratorType::Preorder; }
  TreeIterator<T>* clone() const override { return new PreorderTreeIterator(*this); }

private:
  Node<T>* successor(const Node<T>& node) override;
};

template <class T>
class InorderTreeIterator final : public PreorderTreeIterator<T>
{
public:
  using PreorderTreeIterator<T>::PreorderTreeIterator;
  TreeIteratorType getType() const override { return TreeIteratorType::Inorder; }
  TreeIterator<T>* clone() const override { return new InorderTreeIterator(*this); }
};

template <class T>
class PostorderTreeIterator final : public AbstractLinkedTreeIterator<T>
{
public:
  PostorderTreeIterator(LinkedTree<T>& tree, Node<T>* start);
  TreeIteratorType getType() const override { return TreeIteratorType::Postorder; }
  TreeIterator<T>* clone() const override { return new PostorderTreeIterator(*this); }

private:
  Node<T>* successor(const Node<T>& node) override;
};

template <class T>
class LeafTreeIterator final : public AbstractLinkedTreeIterator<T>
{
public:
  LeafTreeIterator(LinkedTree<T>& tree, Node<T>* start);
  TreeIteratorType getType() const override { return TreeIteratorType::Leaf; }
  TreeIterator<T>* clone() const override { return new LeafTreeIterator(*this); }

private:
  Node<T>* successor(const Node<T>& node) override;
};

/// Over the children of a node.
template <class T>
class ChildTreeIterator final : public AbstractLinkedTreeIterator<T>
{
public:
  ChildTreeIterator(LinkedTree<T>& tree, const Node<T>* parent);
  TreeIteratorType getType() const override { return TreeIteratorType::Child; }
  TreeIterator<T>* clone() const override { return new ChildTreeIterator(*this); }

private:
  Node<T>* successor(const Node<T>& node) override;
};

/// Over the ancestors of a node.
template <class T>
class RootTreeIterator final : public AbstractLinkedTreeIterator<T>
{
public:
  RootTreeIterator(LinkedTree<T>& tree, const Node<T>* descendant);
  TreeIteratorType getType() const override { return TreeIteratorType::Root; }
  TreeIterator<T>* clone() const override { return new RootTreeIterator(*this); }

private:
  Node<T>* successor(const Node<T>& node) override;
};

template <class T>
class LevelorderTreeIterator final : public AbstractLinkedTreeIterator<T>
{
public:
  LevelorderTreeIterator(LinkedTree<T>& tree, int minimumLevel, int maximumLevel);
  TreeIteratorType getType() const override { return TreeIteratorType::Levelorder; }
  TreeIterator<T>* clone() const override { return new LevelorderTreeIterator(*this); }
  WalkOrder getWalkOrder() const override { return {getType(), m_MaximumLevel}; }
  void leaveSubtree(const Node<T>& top) override;

private:
  struct Waiting
  {
    Node<T>* node;
    int level;
  };

  Node<T>* successor(const Node<T>&) override { return takeFromQueue(); }
  Node<T>* takeFromQueue();

  int m_MinimumLevel;
  int m_MaximumLevel;
  std::deque<Waiting> m_Queue;
};

/// Stands where it is steered, and leaves next() to an inner iterator.
template <class T>
class WalkTreeIterator final : public AbstractLinkedTreeIterator<T>, public ArbitraryTreeIterator<T>
{
public:
  /// Throws IllegalArgumentException* for the in-order and the leaf order.
  WalkTreeIterator(LinkedTree<T>& tree, Node<T>* start, WalkOrder order);

  TreeIteratorType getType() const override { return m_Inner->getType(); }
  WalkOrder getWalkOrder() const override { return m_Inner->getWalkOrder(); }
  TreeIterator<T>* clone() const override;
  void assign(const TreeIterator<T>& other) override;

  bool hasNext() override;
  T next() override;
  bool addChild(T data) override;
  bool addSubTree(const Tree<T>& tree) override;
  void leaveSubtree(const Node<T>& top) override;

  bool goChild(int index) override;
  bool goParent() override;

private:
  Node<T>* successor(const Node<T>& node) override { return m_Inner->successor(node); }
  void restartInner(WalkOrder order);
  /// Makes an edit, after which the walk begins at a root that the edit has given an empty tree.
  template <class Edit>
  bool restartAtNewRoot(Edit edit);

  std::unique_ptr<AbstractLinkedTreeIterator<T>> m_Inner;
};
