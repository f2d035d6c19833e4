#include "platform/data/Properties.h"

#include "platform/common/Numbers.h"

namespace vesk
{
namespace
{

// clang-format off
template <class T> constexpr const char* kClassName = nullptr;
template <> constexpr const char* kClassName<bool> = "BoolProperty";
template <> constexpr const char* kClassName<int> = "IntProperty";
template <> constexpr const char* kClassName<float> = "FloatProperty";
template <> constexpr const char* kClassName<double> = "DoubleProperty";
template <> constexpr const char* kClassName<std::string> = "StringProperty";
template <> constexpr const char* kClassName<Color> = "ColorProperty";
template <> constexpr const char* kClassName<Point3D> = "Point3DProperty";
template <> constexpr const char* kClassName<Vector3D> = "Vector3DProperty";
template <> constexpr const char* kClassName<LevelWindow> = "LevelWindowProperty";
template <> constexpr const char* kClassName<LookupTable::Pointer> = "LookupTableProperty";
template <> constexpr const char* kClassName<TransferFunction::Pointer> = "TransferFunctionProperty";
template <> constexpr const char* kClassName<itk::Object::Pointer> = "SmartPointerProperty";
template <> constexpr const char* kClassName<std::monostate> = "GroupTagProperty";
// clang-format on

template <class T>
std::string TripleText(T first, T second, T third)
{
  return FormatNumber(first) + " " + FormatNumber(second) + " " + FormatNumber(third);
}

template <class T>
std::string TextOf(const T& value)
{
  if constexpr (std::is_same_v<T, bool>)
    return value ? "true" : "false";
  else if constexpr (std::is_arithmetic_v<T>)
    return FormatNumber(value);
  else if constexpr (std::is_same_v<T, std::string>)
    return value;
  else if constexpr (std::is_same_v<T, Color>)
    return TripleText(value.red, value.green, value.blue);
  else if constexpr (std::is_same_v<T, Point3D> || std::is_same_v<T, Vector3D>)
    return TripleText(value[0], value[1], value[2]);
  else if constexpr (std::is_same_v<T, LevelWindow>)
    return "level " + FormatNumber(value.level) + ", window " + FormatNumber(value.window);
  else if constexpr (std::is_same_v<T, std::monostate>)
    return "";
  else
    return value ? value->GetNameOfClass() : "";
}

/// ITK leaves new points and vectors unset.
template <class T>
T InitialValue()
{
  if constexpr (std::is_same_v<T, Point3D> || std::is_same_v<T, Vector3D>)
    return T(0.0);
  else
    return T{};
}

} // namespace

template <class T>
GenericProperty<T>::GenericProperty() : m_Value(InitialValue<T>())
{}

template <class T>
auto GenericProperty<T>::New() -> Pointer
{
  return Adopt(new Self);
}

template <class T>
auto GenericProperty<T>::New(const T& value) -> Pointer
{
  const Pointer property = New();
  property->m_Value = value;
  return property;
}

template <class T>
itk::LightObject::Pointer GenericProperty<T>::CreateAnother() const
{
  return New().GetPointer();
}

template <class T>
const char* GenericProperty<T>::GetNameOfClass() const
{
  return kClassName<T>;
}

template <class T>
void GenericProperty<T>::SetValue(const T& value)
{
  if (value == m_Value)
    return;
  m_Value = value;
  Modified();
}

template <class T>
bool GenericProperty<T>::IsEqual(const BaseProperty& other) const
{
  return Assignable(other) && static_cast<const Self&>(other).m_Value == m_Value;
}

template <class T>
bool GenericProperty<T>::Assignable(const BaseProperty& other) const
{
  return typeid(other) == typeid(*this);
}

template <class T>
void GenericProperty<T>::Assign(const BaseProperty& other)
{
  if (Assignable(other))
    SetValue(static_cast<const Self&>(other).m_Value);
}

template <class T>
std::string GenericProperty<T>::GetValueAsString() const
{
  return TextOf(m_Value);
}

template class GenericProperty<bool>;
template class GenericProperty<int>;
template class GenericProperty<float>;
template class GenericProperty<double>;
template class GenericProperty<std::string>;
template class GenericProperty<Color>;
template class GenericProperty<Point3D>;
template class GenericProperty<Vector3D>;
template class GenericProperty<LevelWindow>;
template class GenericProperty<LookupTable::Pointer>;
template class GenericProperty<TransferFunction::Pointer>;
template class GenericProperty<itk::Object::Pointer>;
template class GenericProperty<std::monostate>;

OrganTypeProperty::Pointer OrganTypeProperty::New(const std::string& organ)
{
  const Pointer property = New();
  property->SetValue(organ);
  return property;
}

} // namespace vesk
