#include "vessels/tree/VesselProperties.h"

#include <array>
#include <span>

namespace
{

constexpr std::array kTypeNames{"Undefined", "Hepatic vein", "Portal vein", "Artery", "Bile duct"};

constexpr std::array kSegmentNames{"S_Undefined", "S_I",    "S_II",   "S_III",  "S_IVa",  "S_IVb",  "S_V",
                                   "S_VI",        "S_VII",  "S_VIII", "S_All",  "HS_LSV", "HS_LS",  "HS_LI",
                                   "HS_SML",      "HS_SMM", "HS_MLI", "HS_MRI", "HS_MRS", "HS_RSV", "HS_RRI",
                                   "HS_RLI",      "HS_PCS", "HS_PCI", "HS_MLS", "HS_RRS", "HS_RLS"};
static_assert(kSegmentNames.size() == VesselProperties::kLastHepaticSegment);

constexpr std::array kResectionStatusNames{"Undefined resection status", "Not to be resected", "To be resected",
                                           "Area at risk"};

std::string nameOf(int code, int firstCode, std::span<const char* const> names)
{
  return code >= firstCode && code - firstCode < std::ssize(names) ? names[code - firstCode] : "Unknown";
}

} // namespace

std::string GetVesselTypeName(VesselProperties::NType type)
{
  return nameOf(type, VesselProperties::kUndefinedType, kTypeNames);
}

std::string GetLiverSegmentName(int segment)
{
  return nameOf(segment, VesselProperties::kUndefinedSegment, kSegmentNames);
}

std::string GetResectionStatusName(int status)
{
  return nameOf(status, VesselProperties::kUndefinedResectionStatus, kResectionStatusNames);
}
