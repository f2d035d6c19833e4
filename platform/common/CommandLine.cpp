#include "platform/common/CommandLine.h"

#include "platform/common/Error.h"

#include <cstdlib>
#include <iostream>

namespace vesk
{

CommandLine::CommandLine(const Arguments& arguments, const std::set<std::string>& knownOptions)
{
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument)
  {
    if (!argument->starts_with("--"))
    {
      m_Operands.push_back(*argument);
      continue;
    }
    const std::string& name = *argument;
    if (!knownOptions.contains(name))
      VESK_THROW_FROM("CommandLine", "Unknown option " << name);
    if (++argument == arguments.end() || !m_Options.emplace(name, *argument).second)
      VESK_THROW_FROM("CommandLine", "The option " << name << " takes one value");
  }
}

std::optional<std::string> CommandLine::Option(const std::string& name) const
{
  const auto option = m_Options.find(name);
  return option == m_Options.end() ? std::nullopt : std::optional(option->second);
}

int RunCommand(const std::function<void()>& command)
{
  try
  {
    command();
    return EXIT_SUCCESS;
  }
  catch (const std::exception& error)
  {
    std::cerr << MessageOf(error) << std::endl;
    return EXIT_FAILURE;
  }
}

} // namespace vesk
