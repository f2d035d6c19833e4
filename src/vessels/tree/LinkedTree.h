#pragma once

#include "vessels/tree/Tree.h"

template <class T>
class AbstractLinkedTreeIterator;

/// A tree of LinkedNode, or a view of a subtree of one.
template <class T>
class LinkedTree final : public Tree<T>
{
public:
  LinkedTree() = default;
  LinkedTree(const LinkedTree&) = delete;
  LinkedTree& operator=(const LinkedTree&) = delete;

  Node<T>* getRoot() const override;
  int size() const override;
  bool contains(const T& data) const override;
  bool equals(const Tree<T>& other) const override;
  bool isRoot(const T& data) const override;
  bool isLeaf(const T& data) const override;

  bool setRoot(T data) override;
  bool makeRoot(const TreeIterator<T>& at) override;
  bool swapSubtrees(const TreeIterator<T>& first, const TreeIterator<T>& second) override;
  void clear() override;

  TreeIterator<T>* preorderIterator() override;
  TreeIterator<T>* preorderIterator(const TreeIterator<T>& from) override;
  TreeIterator<T>* postorderIterator() override;
  TreeIterator<T>* postorderIterator(const TreeIterator<T>& from) override;
  TreeIterator<T>* inorderIterator() override;
  TreeIterator<T>* inorderIterator(const TreeIterator<T>& from) override;
  TreeIterator<T>* leafIterator() override;
  TreeIterator<T>* leafIterator(const TreeIterator<T>& from) override;
  TreeIterator<T>* levelorderIterator(int maximumLevel) override;
  TreeIterator<T>* levelorderIterator(int minimumLevel, int maximumLevel) override;
  TreeIterator<T>* levelorderIterator(const TreeIterator<T>& from, int maximumLevel) override;
  TreeIterator<T>* levelorderIterator(const TreeIterator<T>& from, int minimumLevel, int maximumLevel) override;
  ArbitraryTreeIterator<T>* walkIterator() override;
  ArbitraryTreeIterator<T>* walkIterator(const TreeIterator<T>& from) override;

  void write(std::ostream& out) const override;
  void read(std::istream& in) override;

  bool registerIterator(TreeIterator<T>* iterator) override;
  bool unregisterIterator(TreeIterator<T>* iterator) override;
  void notifyIterators() override;

private:
  friend class AbstractLinkedTreeIterator<T>;
  using NodeOwner = typename Node<T>::Owner;

  /// A view.
  LinkedTree(LinkedTree& tree, Node<T>& root);

  Node<T>* find(const T& data) const;
  void adoptRoot(NodeOwner root);
  void evacuate(const Node<T>& top);
  void deleteSubtree(Node<T>& top);

  Node<T>* m_Root = nullptr;
  NodeOwner m_OwnedRoot;      ///< null in a view
  LinkedTree* m_Owner = this; ///< the tree that owns the nodes
  std::vector<TreeIterator<T>*> m_Iterators;
};
