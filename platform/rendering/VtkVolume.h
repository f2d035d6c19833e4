#pragma once

#include "platform/data/Image.h"

#include <vtkSmartPointer.h>

class vtkImageData;

namespace vesk
{

/// One volume of an image as VTK sees it, in index coordinates. It shares the voxels and keeps them alive. Throws for a
/// step without a volume, and for a pixel type other than the eight.
vtkSmartPointer<vtkImageData> VtkVolumeOf(const Image& image, unsigned timeStep = 0);

} // namespace vesk
