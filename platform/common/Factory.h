#pragma once

#include "platform/common/Object.h"

#include <itkCreateObjectFunction.h>
#include <itkObjectFactoryBase.h>

#include <algorithm>
#include <vector>

namespace vesk
{

/// A string literal as a template argument.
template <std::size_t N>
struct Literal
{
  char text[N]{};

  constexpr Literal() = default;
  constexpr Literal(const char (&literal)[N]) { std::copy_n(literal, N, text); }
};

template <std::size_t M, std::size_t N>
constexpr Literal<M + N - 1> operator+(const Literal<M>& left, const Literal<N>& right)
{
  Literal<M + N - 1> joined;
  std::copy_n(right.text, N, std::copy_n(left.text, M - 1, joined.text));
  return joined;
}

/// What does not depend on the product of an `OverrideFactory`.
class OverrideFactoryBase : public itk::ObjectFactoryBase
{
public:
  const char* GetITKSourceVersion() const override;

protected:
  /// Does nothing when a factory of the same class is registered already.
  static void RegisterOnce(itk::ObjectFactoryBase* factory);
};

/// Offers `TProduct` under `Key` to ITK's object factory. Every tool, panel, reader, writer and serializer is announced
/// by an alias of this template, and each of these kinds has a shorter alias that fills in its key.
template <class TProduct, Literal FactoryName, Literal Key, Literal ProductName, Literal Description,
          Literal ProductDescription = Description>
class OverrideFactory : public OverrideFactoryBase
{
public:
  VESK_CLASS_TYPES(OverrideFactory, OverrideFactoryBase);

  static Pointer New() { return Adopt(FactoryNew()); }
  static void RegisterOneFactory() { RegisterOnce(New()); }

  /// A new factory with one reference, which the caller owns.
  static Self* FactoryNew() { return new Self; }

  itk::LightObject::Pointer CreateAnother() const override { return New().GetPointer(); }
  const char* GetNameOfClass() const override { return FactoryName.text; }
  const char* GetDescription() const override { return Description.text; }

protected:
  OverrideFactory()
  {
    RegisterOverride(Key.text, ProductName.text, ProductDescription.text, true,
                     itk::CreateObjectFunction<TProduct>::New());
  }
};

/// A static object of this type registers the factories, in order, when its library is loaded.
template <class... TFactories>
struct RegisterAtLoad
{
  RegisterAtLoad() { (TFactories::RegisterOneFactory(), ...); }
};

/// One new object of each class that is offered under `key`, in the order of registration.
std::vector<itk::LightObject::Pointer> CreateAllOffered(const char* key);

/// Those of them that are a `T`.
template <class T>
std::vector<itk::SmartPointer<T>> CreateAll(const char* key)
{
  std::vector<itk::SmartPointer<T>> objects;
  for (const itk::LightObject::Pointer& object : CreateAllOffered(key))
    if (T* wanted = dynamic_cast<T*>(object.GetPointer()))
      objects.push_back(wanted);
  return objects;
}

} // namespace vesk
