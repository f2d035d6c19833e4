#pragma once

#include "platform/common/Object.h"

#include <string>

namespace vesk
{

/// A value that can stand under a key in a PropertyList.
class BaseProperty : public itk::Object
{
public:
  VESK_CLASS(BaseProperty, itk::Object);

  /// Same kind of property and same value.
  virtual bool IsEqual(const BaseProperty& other) const = 0;

  /// Whether Assign can take the other's value.
  virtual bool Assignable(const BaseProperty& other) const = 0;

  /// Takes the other's value; changes nothing unless Assignable.
  virtual void Assign(const BaseProperty& other) = 0;

  /// For display; numbers are written without regard to the locale.
  virtual std::string GetValueAsString() const = 0;

  bool operator==(const BaseProperty& other) const { return IsEqual(other); }

  BaseProperty& operator=(const BaseProperty& other)
  {
    Assign(other);
    return *this;
  }

protected:
  BaseProperty() = default;
};

} // namespace vesk
