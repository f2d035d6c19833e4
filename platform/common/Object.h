#pragma once

#include <itkObjectFactory.h>
#include <itkSmartPointer.h>

/// Opens the public section of a reference-counted class: `VESK_CLASS(Surface, BaseData);`
#define VESK_CLASS(Class, ...)                                                                                         \
  VESK_CLASS_TYPES(Class, __VA_ARGS__);                                                                                \
  const char* GetNameOfClass() const override                                                                          \
  {                                                                                                                    \
    return #Class;                                                                                                     \
  }                                                                                                                    \
  static_assert(true)

/// The same for a class that reports another name than its own.
#define VESK_CLASS_TYPES(Class, ...)                                                                                   \
  using Self = Class;                                                                                                  \
  using Superclass = __VA_ARGS__;                                                                                      \
  using Pointer = ::itk::SmartPointer<Self>;                                                                           \
  using ConstPointer = ::itk::SmartPointer<const Self>

/// `New` and `CreateAnother`. An ITK factory that overrides the class's `typeid` name has the first say.
#define VESK_NEW()                                                                                                     \
  static Pointer New()                                                                                                 \
  {                                                                                                                    \
    const Pointer replacement = ::itk::ObjectFactory<Self>::Create();                                                  \
    return ::vesk::Adopt(replacement ? replacement.GetPointer() : new Self);                                           \
  }                                                                                                                    \
  ::itk::LightObject::Pointer CreateAnother() const override                                                           \
  {                                                                                                                    \
    return New().GetPointer();                                                                                         \
  }                                                                                                                    \
  static_assert(true)

namespace vesk
{

/// Takes over the reference that an ITK object is born with: `return Adopt(new BoolProperty(value));`
template <class T>
itk::SmartPointer<T> Adopt(T* object)
{
  itk::SmartPointer<T> pointer = object;
  pointer->UnRegister();
  return pointer;
}

} // namespace vesk
