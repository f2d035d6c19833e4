#pragma once

#include <cstdint>
#include <string>

/// How a vessel is classified and shown. The codes come from files and may lie outside their tables.
struct VesselProperties
{
  enum NType : std::int32_t
  {
    kUndefinedType = 0,
    kHepaticVein = 1,
    kPortalVein = 2,
    kArtery = 3,
    kBileDuct = 4,
  };
  static constexpr int kNumberOfTypes = 5;

  /// Fits every vessel type.
  static constexpr int kUndefinedSegment = 1;
  /// The Couinaud segments S_I to S_VIII, with IVa and IVb, and the whole liver.
  static constexpr int kFirstPortalSegment = 2;
  static constexpr int kWholeLiverSegment = 11;
  /// The drainage territories of the hepatic veins.
  static constexpr int kFirstHepaticSegment = 12;
  static constexpr int kLastHepaticSegment = 27;

  static constexpr int kUndefinedResectionStatus = 1;
  static constexpr int kNotToBeResected = 2;
  static constexpr int kToBeResected = 3;
  static constexpr int kAreaAtRisk = 4;

  bool visible = true;
  bool selected = false;
  int liverSegment = kUndefinedSegment;
  int resectionStatus = kUndefinedResectionStatus;
  NType vesselType = kPortalVein;

  bool operator==(const VesselProperties&) const = default;
};

// The names shown to users; "Unknown" for a code that has none.
std::string GetVesselTypeName(VesselProperties::NType type);
std::string GetLiverSegmentName(int segment);
std::string GetResectionStatusName(int status);
