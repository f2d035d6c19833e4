#pragma once

#include "platform/rendering/Mapper.h"

namespace vesk
{

/// The mapper, bound to the node, for an image, a surface, a cuboid or an ellipsoid, a point set or a contour, or data
/// derived from one of these. Null for other data, and for another slot than 1 and 2.
Mapper::Pointer CreateBasicMapper(DataNode* node, MapperSlotId slot);

/// Adds the properties that those mappers read and the node lacks. Does nothing for other data.
void SetBasicDefaultProperties(DataNode* node);

} // namespace vesk
