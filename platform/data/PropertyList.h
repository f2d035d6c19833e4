#pragma once

#include "platform/data/BaseProperty.h"

#include <map>
#include <string_view>

namespace vesk
{

/// Properties by key. The list shares its properties: one that stands in two lists has one value in both.
class PropertyList : public itk::Object
{
public:
  VESK_CLASS(PropertyList, itk::Object);
  VESK_NEW();

  using PropertyMap = std::map<std::string, BaseProperty::Pointer, std::less<>>;

  /// Null when the key is absent, or holds another kind of property than the one asked for.
  template <class TProperty = BaseProperty>
  TProperty* GetProperty(std::string_view key) const
  {
    const auto found = m_Properties.find(key);
    return found == m_Properties.end() ? nullptr : dynamic_cast<TProperty*>(found->second.GetPointer());
  }

  /// Puts this very object under the key, and leaves the earlier one untouched. Null removes the key.
  void SetProperty(std::string_view key, BaseProperty* property);
  void ReplaceProperty(std::string_view key, BaseProperty* property) { SetProperty(key, property); }

  const PropertyMap& GetMap() const { return m_Properties; }

  /// Includes the properties.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  PropertyList() = default;

private:
  PropertyMap m_Properties;
};

} // namespace vesk
