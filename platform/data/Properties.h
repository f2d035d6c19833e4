#pragma once

#include "platform/data/BaseProperty.h"
#include "platform/data/Color.h"
#include "platform/data/LevelWindow.h"
#include "platform/data/LookupTable.h"
#include "platform/data/Space.h"
#include "platform/data/TransferFunction.h"

#include <variant>

namespace vesk
{

/// A property that holds one value. Its class name is that of its alias below; objects are compared by address.
template <class T>
class GenericProperty : public BaseProperty
{
public:
  VESK_CLASS_TYPES(GenericProperty, BaseProperty);

  static Pointer New();
  static Pointer New(const T& value);
  itk::LightObject::Pointer CreateAnother() const override;
  const char* GetNameOfClass() const override;

  const T& GetValue() const { return m_Value; }
  void SetValue(const T& value);

  bool IsEqual(const BaseProperty& other) const override;
  bool Assignable(const BaseProperty& other) const override;
  void Assign(const BaseProperty& other) override;
  std::string GetValueAsString() const override;

protected:
  GenericProperty();

private:
  T m_Value;
};

using BoolProperty = GenericProperty<bool>;
using IntProperty = GenericProperty<int>;
using FloatProperty = GenericProperty<float>;
using DoubleProperty = GenericProperty<double>;
using StringProperty = GenericProperty<std::string>;
using ColorProperty = GenericProperty<Color>;
using Point3DProperty = GenericProperty<Point3D>;
using Vector3DProperty = GenericProperty<Vector3D>;
using LevelWindowProperty = GenericProperty<LevelWindow>;
using LookupTableProperty = GenericProperty<LookupTable::Pointer>;
using TransferFunctionProperty = GenericProperty<TransferFunction::Pointer>;

/// Keeps any object alive. One that leads back to its own node would keep both for ever.
using SmartPointerProperty = GenericProperty<itk::Object::Pointer>;

/// Has no value: a node that carries it stands for a group of other nodes.
using GroupTagProperty = GenericProperty<std::monostate>;

extern template class GenericProperty<bool>;
extern template class GenericProperty<int>;
extern template class GenericProperty<float>;
extern template class GenericProperty<double>;
extern template class GenericProperty<std::string>;
extern template class GenericProperty<Color>;
extern template class GenericProperty<Point3D>;
extern template class GenericProperty<Vector3D>;
extern template class GenericProperty<LevelWindow>;
extern template class GenericProperty<LookupTable::Pointer>;
extern template class GenericProperty<TransferFunction::Pointer>;
extern template class GenericProperty<itk::Object::Pointer>;
extern template class GenericProperty<std::monostate>;

/// The organ that a segmentation shows, by name.
class OrganTypeProperty : public StringProperty
{
public:
  VESK_CLASS(OrganTypeProperty, StringProperty);
  VESK_NEW();

  static Pointer New(const std::string& organ);

protected:
  OrganTypeProperty() = default;
};

} // namespace vesk
