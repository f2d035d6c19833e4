#pragma once

#include "platform/data/PointSet.h"

#include <array>
#include <string>

namespace vesk
{

/// One adjustable setting of a filter, with what a user interface needs to show it.
class BaseParam
{
public:
  BaseParam(int id, const std::string& caption, const std::string& description, bool enabled, bool visible)
    : m_Id(id), m_Caption(caption), m_Description(description), m_Enabled(enabled), m_Visible(visible)
  {}
  virtual ~BaseParam() = default;

  /// The key in its descriptor.
  int GetId() const { return m_Id; }
  const std::string& GetCaption() const { return m_Caption; }
  const std::string& GetDescription() const { return m_Description; }
  bool IsEnabled() const { return m_Enabled; }
  bool IsVisible() const { return m_Visible; }

  /// Goes back to the value that it was made with.
  virtual void SetDefault() = 0;

private:
  int m_Id;
  std::string m_Caption;
  std::string m_Description;
  bool m_Enabled;
  bool m_Visible;
};

template <class T>
class ValueParam : public BaseParam
{
public:
  ValueParam(int id, const std::string& caption, const std::string& description, bool enabled, bool visible, T value)
    : BaseParam(id, caption, description, enabled, visible), m_Value(value), m_Default(value)
  {}

  T GetValue() const { return m_Value; }
  void SetValue(T value) { m_Value = value; }
  void SetDefault() override { m_Value = m_Default; }

private:
  T m_Value;
  T m_Default;
};

/// A number. Its range is advice to the user interface: SetValue does not check it.
template <class T>
class TypeParam : public ValueParam<T>
{
public:
  TypeParam(int id, const std::string& caption, const std::string& description, bool enabled, bool visible, T value,
            T min, T max)
    : ValueParam<T>(id, caption, description, enabled, visible, value), m_Min(min), m_Max(max)
  {}

  T GetMin() const { return m_Min; }
  T GetMax() const { return m_Max; }

private:
  T m_Min;
  T m_Max;
};

class BoolParam : public ValueParam<bool>
{
public:
  using ValueParam::ValueParam;

  bool GetBool() const { return GetValue(); }
  void SetBool(bool value) { SetValue(value); }
};

/// x, y and z in millimetres.
using WorldPoint = std::array<float, 3>;
using WorldPointParam = ValueParam<WorldPoint>;

/// Stands for the points of the set's first time step; null stands for none.
using PointSetParam = ValueParam<PointSet::ConstPointer>;

} // namespace vesk
