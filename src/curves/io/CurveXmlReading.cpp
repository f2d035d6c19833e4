#include "curves/io/CurveXmlReading.h"

#include "curves/io/CurveXmlWriter.h"

#include <cmath>

namespace vesk
{

std::optional<unsigned> CountAttribute(const TiXmlElement& element, const char* name, int most)
{
  const auto count = NumberAttribute<int>(element, name);
  return count && *count >= 0 && *count <= most ? count : std::nullopt;
}

std::optional<float> RealAttribute(const TiXmlElement& element, const char* name)
{
  const std::optional<float> value = NumberAttribute<double>(element, name);
  return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<CurvePoint> ExtractPoint3D(const TiXmlElement* element)
{
  if (!element)
    return std::nullopt;
  const auto x = RealAttribute(*element, CurveXmlNames::ATTRIB_X);
  const auto y = RealAttribute(*element, CurveXmlNames::ATTRIB_Y);
  const auto z = RealAttribute(*element, CurveXmlNames::ATTRIB_Z);
  if (!x || !y || !z)
    return std::nullopt;
  return CurvePoint(std::array{*x, *y, *z});
}

} // namespace vesk
