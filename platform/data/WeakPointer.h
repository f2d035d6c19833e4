#pragma once

#include <itkObject.h>

namespace vesk
{

/// What all WeakPointers share, so that the observer code is compiled once.
class WeakPointerBase
{
public:
  WeakPointerBase(const WeakPointerBase& other) { Watch(other.m_Object); }
  ~WeakPointerBase() { Watch(nullptr); }

  WeakPointerBase& operator=(const WeakPointerBase& other)
  {
    Watch(other.m_Object);
    return *this;
  }

protected:
  explicit WeakPointerBase(const itk::Object* object) { Watch(object); }

  void Watch(const itk::Object* object);
  itk::Object* GetObject() const { return m_Object; }

private:
  itk::Object* m_Object = nullptr;
  unsigned long m_ObserverTag = 0;
};

/// Points to an ITK object without keeping it alive and, unlike itk::WeakPointer, becomes null when the object dies.
/// For use on one thread.
template <class T>
class WeakPointer : private WeakPointerBase
{
public:
  WeakPointer() : WeakPointerBase(nullptr) {}
  explicit WeakPointer(T* object) : WeakPointerBase(object) {}

  WeakPointer& operator=(T* object)
  {
    Watch(object);
    return *this;
  }

  T* GetPointer() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return GetPointer(); }
  operator T*() const { return GetPointer(); }
};

} // namespace vesk
