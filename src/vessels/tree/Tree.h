#pragma once

#include "vessels/tree/Node.h"
#include "vessels/tree/TreeIterator.h"

/// An ordered tree of handles. Data is compared by the object that it refers to.
///
/// Iterators are new objects; the caller owns them, usually through an `ar` handle, and must not use them beyond the
/// life of the tree.
template <class T>
class Tree
{
public:
  virtual ~Tree() = default;

  /// Null for an empty tree.
  virtual Node<T>* getRoot() const = 0;
  virtual int size() const = 0;
  virtual bool contains(const T& data) const = 0;
  /// Compares the pre-order sequences, not the shapes.
  virtual bool equals(const Tree& other) const = 0;
  virtual bool isRoot(const T& data) const = 0;
  /// Whether the first node that holds the data has no children. True for any data when the tree is only a root.
  virtual bool isLeaf(const T& data) const = 0;

  /// False when there is a root already.
  virtual bool setRoot(T data) = 0;
  /// Makes the iterator's node the root: each of its ancestors becomes the last child of its former child. False for a
  /// view, and unless the node lies below the root.
  virtual bool makeRoot(const TreeIterator<T>& at) = 0;
  /// False when a node is missing, is a root, or lies within the other's subtree.
  virtual bool swapSubtrees(const TreeIterator<T>& first, const TreeIterator<T>& second) = 0;
  /// Deletes all nodes. A view deletes them from the tree that owns them.
  virtual void clear() = 0;

  // An iterator made from another begins with the subtree of that one's node, and runs on to the end of the tree.

  virtual TreeIterator<T>* preorderIterator() = 0;
  virtual TreeIterator<T>* preorderIterator(const TreeIterator<T>& from) = 0;
  virtual TreeIterator<T>* postorderIterator() = 0;
  virtual TreeIterator<T>* postorderIterator(const TreeIterator<T>& from) = 0;
  /// A tree that is not binary has no in-order of its own: this is the pre-order.
  virtual TreeIterator<T>* inorderIterator() = 0;
  virtual TreeIterator<T>* inorderIterator(const TreeIterator<T>& from) = 0;
  virtual TreeIterator<T>* leafIterator() = 0;
  virtual TreeIterator<T>* leafIterator(const TreeIterator<T>& from) = 0;

  // The root has level 0. Level-order always starts at a root: `from` only names the tree.

  virtual TreeIterator<T>* levelorderIterator(int maximumLevel) = 0;
  virtual TreeIterator<T>* levelorderIterator(int minimumLevel, int maximumLevel) = 0;
  virtual TreeIterator<T>* levelorderIterator(const TreeIterator<T>& from, int maximumLevel) = 0;
  virtual TreeIterator<T>* levelorderIterator(const TreeIterator<T>& from, int minimumLevel, int maximumLevel) = 0;

  /// At the root, in pre-order.
  virtual ArbitraryTreeIterator<T>* walkIterator() = 0;
  /// At the other's node and in its order. Throws IllegalArgumentException* for in-order and leaf iterators.
  virtual ArbitraryTreeIterator<T>* walkIterator(const TreeIterator<T>& from) = 0;

  virtual void write(std::ostream& out) const = 0;
  /// Reads nothing unless the tree is empty. The stream fails when the text ends or goes wrong before the root node is
  /// complete; the tree then holds what was read so far.
  virtual void read(std::istream& in) = 0;

  /// Keeps an iterator up to date with the edits of other iterators, until it is unregistered, which must happen before
  /// it is destroyed. False when it was registered already.
  virtual bool registerIterator(TreeIterator<T>* iterator) = 0;
  /// False when it was not registered.
  virtual bool unregisterIterator(TreeIterator<T>* iterator) = 0;
  /// Lets the registered iterators that have reached their end look for a following node again.
  virtual void notifyIterators() = 0;
};
