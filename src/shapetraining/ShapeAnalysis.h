#pragma once

#include "shapemodel/ModelContents.h"

namespace vesk
{

/// The mean and the principal modes of meshes whose points correspond, once position, turn and size are taken out.
///
/// The mean is turned as the meshes are on average. There is at most one mode fewer than there are meshes. Throws
/// without a mesh.
ShapeStatistics AnalyseShapes(const std::vector<TriangleMesh>& meshes);

} // namespace vesk
