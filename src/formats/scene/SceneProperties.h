#pragma once

#include "platform/data/BaseProperty.h"

#include <string_view>

class TiXmlElement;

namespace vesk
{

/// The property that an element of a liver-planning scene describes, read as a `type` such as "BoolProperty". Null for
/// an unknown type, and when a number that the type needs is missing or unusable.
BaseProperty::Pointer ReadSceneProperty(std::string_view type, const TiXmlElement& element);

} // namespace vesk
