#pragma once

#include "platform/data/DataNode.h"

#include <span>

namespace vesk
{

/// A table of these opaque colours, with VTK's default range of 0 to 1.
vtkSmartPointer<vtkLookupTable> MakeCurveLookupTable(std::span<const Color> colors);

/// The table of the node's "LookupTable", or else `fallback`.
vtkLookupTable* CurveLookupTable(const DataNode& node, const BaseRenderer* renderer, vtkLookupTable* fallback);

/// Makes the node on which a model's mapper draws one of its curves look like the model's own, in this renderer.
void ShareCurveStyle(const DataNode& modelNode, DataNode& curveNode, const BaseRenderer* renderer);

} // namespace vesk
