#pragma once

// What the readers of the two curve formats share.

#include "curves/data/CurvePoint.h"
#include "curves/data/SubdivisionCurve.h"
#include "platform/common/Xml.h"

namespace vesk
{

// A few bytes of a header can ask for any amount of memory, so a file that asks for more than this is refused.
inline constexpr int kMostCurveTimeSteps = 10'000;
inline constexpr int kMostCurveSubdivisions = SubdivisionCurve::kMostSubdivisions;
inline constexpr std::size_t kMostCurvePoints = 10'000'000;

inline bool IsNamed(const TiXmlElement& element, std::string_view name)
{
  return element.Value() == name;
}

/// Empty unless the attribute is a whole number from 0 to `most`.
std::optional<unsigned> CountAttribute(const TiXmlElement& element, const char* name, int most);

/// Empty unless the attribute is a number that is finite in single precision.
std::optional<float> RealAttribute(const TiXmlElement& element, const char* name);

/// Empty unless there is an element, with real "x", "y" and "z".
std::optional<CurvePoint> ExtractPoint3D(const TiXmlElement* element);

} // namespace vesk
