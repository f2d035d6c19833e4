#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

/// A node of a tree, which owns its children. Nothing here recurses, so a tree may be of any depth.
///
/// The child list may have empty places, left by setChild(). They keep their index and are skipped by every walk.
template <class T>
class Node
{
public:
  using Owner = std::unique_ptr<Node>;

  virtual ~Node() = default;

  virtual const T& getData() const = 0;
  /// Returns the previous data.
  virtual T setData(T data) = 0;

  virtual Node* getParent() const = 0;
  virtual bool hasParent() const = 0;
  /// For the parent's use; the operations on children keep it right.
  virtual void setParent(Node* parent) = 0;

  virtual bool hasChildren() const = 0;
  /// Length of the child list, empty places included.
  virtual int getNumberOfChildren() const = 0;
  /// Null for an empty place or an index out of range.
  virtual Node* getChild(int index) const = 0;
  /// Index of the first child that holds the data, or -1.
  virtual int indexOfData(const T& data) const = 0;
  /// -1 when the node is no child of this one.
  virtual int indexOfChild(const Node* child) const = 0;

  /// Appends the child and returns it.
  virtual Node& addChild(Owner child) = 0;
  /// Deletes the subtree at the index, or lengthens the list with empty places up to it.
  virtual void setChild(std::size_t index, Owner child) = 0;
  /// Takes a child out; later children move up. Null when the node is no child of this one.
  virtual Owner removeChild(const Node* child) = 0;
  /// Takes a child out and puts another in its place. Null, with `replacement` untouched, when it is no child.
  virtual Owner replaceChild(const Node* child, Owner&& replacement) = 0;
  /// Takes all children out, in their order.
  virtual std::vector<Owner> takeChildren() = 0;

  /// Writes the subtree, indented by three blanks for each level.
  virtual void write(std::ostream& out, int level) const = 0;
  /// Reads the data and appends the children. The stream fails unless the subtree is complete.
  virtual void read(std::istream& in) = 0;

  // Steps of a walk; null where there is no such node. `top` is the root of the subtree that the walk stays in.

  Node* firstChild() const;
  Node* nextSibling() const;
  /// The first leaf below the node, or the node itself: where a post-order walk begins.
  Node* firstLeaf();
  Node* nextInPreorder(const Node* top) const;
  Node* nextInPostorder(const Node* top) const;

  /// Whether the node is `top` or lies below it.
  bool isWithin(const Node* top) const;

private:
  Node* firstChildFrom(int index) const;
};

template <class T>
class LinkedNode final : public Node<T>
{
public:
  using typename Node<T>::Owner;

  explicit LinkedNode(T data = T());
  ~LinkedNode() override;

  /// New nodes in the arrangement of a subtree, which share its data.
  static Owner copyOf(const Node<T>& subtree);

  const T& getData() const override;
  T setData(T data) override;

  Node<T>* getParent() const override;
  bool hasParent() const override;
  void setParent(Node<T>* parent) override;

  bool hasChildren() const override;
  int getNumberOfChildren() const override;
  Node<T>* getChild(int index) const override;
  int indexOfData(const T& data) const override;
  int indexOfChild(const Node<T>* child) const override;

  Node<T>& addChild(Owner child) override;
  void setChild(std::size_t index, Owner child) override;
  Owner removeChild(const Node<T>* child) override;
  Owner replaceChild(const Node<T>* child, Owner&& replacement) override;
  std::vector<Owner> takeChildren() override;

  void write(std::ostream& out, int level) const override;
  void read(std::istream& in) override;

private:
  T m_Data;
  Node<T>* m_Parent = nullptr;
  std::vector<Owner> m_Children; ///< never ends in an empty place
  mutable int m_LastFoundIndex = 0;
};
