#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vesk
{

/// A program's arguments, without its name.
using Arguments = std::vector<std::string>;

/// Arguments sorted into options, each of which takes a value as in "--out DIR", and the operands between them.
class CommandLine
{
public:
  /// Throws for an option that is unknown, is repeated or lacks its value.
  CommandLine(const Arguments& arguments, const std::set<std::string>& knownOptions);

  std::optional<std::string> Option(const std::string& name) const;
  const Arguments& Operands() const { return m_Operands; }

private:
  std::map<std::string, std::string> m_Options;
  Arguments m_Operands;
};

/// Gives the exit status: 0, or 1 after one line on standard error when `command` throws.
int RunCommand(const std::function<void()>& command);

} // namespace vesk
