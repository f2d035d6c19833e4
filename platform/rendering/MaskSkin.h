#pragma once

#include "platform/data/Image.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace vesk
{

/// The closed surface halfway between the voxels other than 0 and the rest, in world millimetres; empty when all are 0.
/// For display: its normals are smoothed to hide the steps, but its points are not, so a small lesion keeps its size.
vtkSmartPointer<vtkPolyData> MaskSkinOf(const Image& mask, unsigned timeStep = 0);

} // namespace vesk
