#include "platform/data/PropertyList.h"

#include <algorithm>

namespace vesk
{

void PropertyList::SetProperty(std::string_view key, BaseProperty* property)
{
  if (property == GetProperty(key))
    return;

  if (property)
    m_Properties[std::string(key)] = property;
  else
    m_Properties.erase(m_Properties.find(key));
  Modified();
}

itk::ModifiedTimeType PropertyList::GetMTime() const
{
  itk::ModifiedTimeType latest = Superclass::GetMTime();
  for (const auto& [key, property] : m_Properties)
    latest = std::max(latest, property->GetMTime());
  return latest;
}

} // namespace vesk
