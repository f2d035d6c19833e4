#pragma once

#include <string>
#include <utility>

namespace vesk
{

/// The name of a filter or a pipe, and the texts that a user interface shows for it.
class FilterBase
{
public:
  FilterBase(std::string name, std::string caption, std::string description)
    : m_Name(std::move(name)), m_Caption(std::move(caption)), m_Description(std::move(description))
  {}

  const std::string& GetName() const { return m_Name; }
  const std::string& GetCaption() const { return m_Caption; }
  const std::string& GetDescription() const { return m_Description; }

private:
  std::string m_Name;
  std::string m_Caption;
  std::string m_Description;
};

} // namespace vesk
