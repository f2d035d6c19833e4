#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/PointSet.h"

namespace vesk
{

/// The two ends of a diameter, as the selected points 0 and 1.
PointSet::Pointer MakeDiameterLine(const Point3D& from, const Point3D& to);

/// A node, still without data, that shows such a point set as a green line with its length.
DataNode::Pointer MakeDiameterNode(const std::string& name);

} // namespace vesk
