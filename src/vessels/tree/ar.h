#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

/// The number of handles on every shared object of the process, by the object's address. It is not locked: vessel trees
/// belong to one thread.
class ArReferenceCountMap
{
public:
  /// Stays in place until it is erased.
  using Entry = std::pair<const void* const, std::int32_t>;

  /// The entry of an object, made with count 0 when there is none.
  static Entry& lookUp(const void* address);
  static void erase(const Entry& entry);
  static void reportFailedDeletion();
};

/// Counting handle on an object made with `new`; the last handle deletes it. As the count is kept outside the object,
/// any class can be shared, and handles made independently from one raw pointer share one count.
template <class T>
class ar
{
public:
  ar() = default;

  ar(T* object) : m_Object(object), m_Entry(object ? &ArReferenceCountMap::lookUp(completeObject(object)) : nullptr)
  {
    acquire();
  }

  ar(const ar& other) : m_Object(other.m_Object), m_Entry(other.m_Entry) { acquire(); }
  ar(ar&& other) noexcept { swap(other); }
  ~ar() { release(); }

  ar& operator=(ar other) noexcept
  {
    swap(other);
    return *this;
  }

  T* get() const { return m_Object; }
  T& operator*() const { return *m_Object; }
  T* operator->() const { return m_Object; }
  explicit operator bool() const { return m_Object != nullptr; }
  bool operator==(const ar& other) const { return m_Object == other.m_Object; }
  bool operator==(std::nullptr_t) const { return m_Object == nullptr; }

  /// Lets go of the object and leaves the handle empty.
  void release() noexcept
  {
    T* object = std::exchange(m_Object, nullptr);
    ArReferenceCountMap::Entry* entry = std::exchange(m_Entry, nullptr);
    if (!entry || --entry->second > 0)
      return;
    ArReferenceCountMap::erase(*entry);
    try
    {
      delete object;
    }
    catch (...)
    {
      ArReferenceCountMap::reportFailedDeletion();
    }
  }

private:
  /// Handles on different bases of one object must find the same count.
  static const void* completeObject(const T* object)
  {
    if constexpr (std::is_polymorphic_v<T>)
      return dynamic_cast<const void*>(object);
    else
      return object;
  }

  void acquire()
  {
    if (m_Entry)
      ++m_Entry->second;
  }

  void swap(ar& other) noexcept
  {
    std::swap(m_Object, other.m_Object);
    std::swap(m_Entry, other.m_Entry);
  }

  T* m_Object = nullptr;
  ArReferenceCountMap::Entry* m_Entry = nullptr; ///< spares copies the search of the map
};
