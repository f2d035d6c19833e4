#include "platform/io/Serializers.h"

#include "platform/data/UIDGenerator.h"

#include <algorithm>
#include <filesystem>

namespace vesk
{

std::string BaseDataSerializer::GetUniqueFilenameInWorkingDirectory() const
{
  const auto isTaken = [this](const std::string& start) {
    std::error_code unreadable;
    return std::ranges::any_of(std::filesystem::directory_iterator(m_WorkingDirectory, unreadable),
                               [&](const auto& entry) { return entry.path().filename().string().starts_with(start); });
  };

  const UIDGenerator generator("");
  std::string name = generator.GetUID();
  while (isTaken(name))
    name = generator.GetUID();
  return name;
}

} // namespace vesk
