#pragma once

#include <string>

namespace vesk
{

/// Makes identifiers of a prefix and hexadecimal digits that look random. With eight or more digits, no two in one
/// process are the same; every run gives the same sequence.
class UIDGenerator
{
public:
  explicit UIDGenerator(std::string prefix = "UID_", unsigned digits = 8);

  std::string GetUID() const;

private:
  std::string m_Prefix;
  unsigned m_Digits;
};

} // namespace vesk
