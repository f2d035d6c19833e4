#include "vessels/tree/ar.h"

#include "platform/common/Log.h"

#include <iostream>
#include <unordered_map>

namespace
{

using CountMap = std::unordered_map<const void*, std::int32_t>;

CountMap& counts()
{
  // Never destroyed: static objects release their handles while the process exits.
  static auto* const map = new CountMap;
  return *map;
}

} // namespace

ArReferenceCountMap::Entry& ArReferenceCountMap::lookUp(const void* address)
{
  return *counts().try_emplace(address, 0).first;
}

void ArReferenceCountMap::erase(const Entry& entry)
{
  const void* const address = entry.first;
  counts().erase(address);
}

void ArReferenceCountMap::reportFailedDeletion()
{
  VESK_PRINT << "konte nicht gelöscht werden";
}
