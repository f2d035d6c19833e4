#pragma once

template <class T>
class Node;
template <class T>
class Tree;

/// An iterator was asked for an element that it does not have.
class NoSuchElementException
{};

/// A walk iterator was asked for an order that it does not offer. Thrown as a pointer, which the catcher deletes.
class IllegalArgumentException
{};

template <class T>
class Iterator
{
public:
  virtual ~Iterator() = default;

  virtual bool hasNext() = 0;
  /// Moves on and returns the data there. Throws NoSuchElementException at the end.
  virtual T next() = 0;
  /// Deletes the current element. False when there is none.
  virtual bool remove() = 0;
};

enum class TreeIteratorType
{
  Preorder = 1,
  Inorder = 2,
  Postorder = 3,
  Levelorder = 4,
  Child = 5,
  Root = 6,
  Leaf = 7,
};

/// Walks a tree and edits it at the current node. A new iterator stands on the node that its first next() returns.
///
/// The following node is chosen as soon as the iterator moves, so a walk need not see what an edit puts in between. An
/// edit that deletes nodes is safe for the iterator that makes it and for those registered with the tree; any other may
/// be left on a deleted node. An edit that cannot be made returns false and changes nothing.
///
/// Trees and iterators that are returned by pointer are new; the caller owns them, usually through an `ar` handle.
template <class T>
class TreeIterator : public Iterator<T>
{
public:
  virtual TreeIteratorType getType() const = 0;
  virtual Tree<T>* getTree() const = 0;
  /// Null when the iterator stands nowhere: in an empty tree, or after removing its node.
  virtual Node<T>* getNode() const = 0;

  virtual bool isValid() const = 0;
  virtual bool isRoot() const = 0;
  virtual bool hasParent() const = 0;
  virtual bool hasChild(int index) const = 0;
  /// -1 when the iterator stands nowhere.
  virtual int getNumberOfChildren() const = 0;
  /// Index of the first child that holds the data, or -1.
  virtual int indexOfData(const T& data) const = 0;
  /// 0 on a leaf; otherwise the nodes from here to the end of the whole tree in pre-order.
  virtual int countFromHere() const = 0;

  // These four throw NoSuchElementException when the iterator stands nowhere.

  virtual T get() const = 0;
  /// Returns the previous data.
  virtual T set(T data) = 0;
  virtual bool isLeaf() const = 0;
  /// A view that has the current node as its root. It shares the nodes and must not outlive their tree.
  virtual Tree<T>* getSubTree() const = 0;

  /// Appends a child. In an empty tree, makes the root and moves there.
  virtual bool addChild(T data) = 0;
  /// Like addChild(), with new nodes that share the data of another tree.
  virtual bool addSubTree(const Tree<T>& tree) = 0;
  /// Replaces the subtree at the index; see Node::setChild().
  virtual bool setChild(int index, T data) = 0;
  /// Deletes a child with its subtree.
  virtual bool removeChild(int index) = 0;
  /// Deletes the current node alone: its children go to the end of its parent's. False for the root.
  virtual bool removeNode() = 0;

  virtual TreeIterator* childIterator() const = 0;
  /// Over the ancestors, from the parent up to the root.
  virtual TreeIterator* rootIterator() const = 0;
  /// A walk iterator on a child, in this iterator's order. Null when there is no such child.
  virtual TreeIterator* walkIterator(int index) const = 0;
  /// Continues independently from the same position.
  virtual TreeIterator* clone() const = 0;
  /// Takes over the other's tree, current node and following node.
  virtual void assign(const TreeIterator& other) = 0;

  /// Steps out of a subtree that is about to be deleted.
  virtual void leaveSubtree(const Node<T>& top) = 0;
};

/// An iterator that can also be steered by hand, which does not change the node that next() returns unless the order
/// depends on the position (level-order, children, ancestors) and goParent() is called.
template <class T>
class ArbitraryTreeIterator : public virtual TreeIterator<T>
{
public:
  // False when there is no such node. Both throw NoSuchElementException when the iterator stands nowhere.

  virtual bool goChild(int index) = 0;
  virtual bool goParent() = 0;
};
