#pragma once

#include <algorithm>
#include <optional>
#include <vector>

/// Hands out the element with the largest `getPriority()` first. Equal priorities leave in the order of a binary heap:
/// repeatable, but not that of their arrival.
template <class Element>
class PriorityQueue
{
public:
  bool isEmpty() const { return m_Heap.empty(); }
  void reserve(std::size_t size) { m_Heap.reserve(size); }

  void push(Element element)
  {
    m_Heap.push_back(std::move(element));
    std::push_heap(m_Heap.begin(), m_Heap.end(), isLessUrgent);
  }

  std::optional<Element> pop()
  {
    if (m_Heap.empty())
      return std::nullopt;
    std::pop_heap(m_Heap.begin(), m_Heap.end(), isLessUrgent);
    std::optional<Element> top = std::move(m_Heap.back());
    m_Heap.pop_back();
    return top;
  }

private:
  static bool isLessUrgent(const Element& a, const Element& b) { return a.getPriority() < b.getPriority(); }

  std::vector<Element> m_Heap;
};
