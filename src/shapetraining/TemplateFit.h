#pragma once

#include "mesh/TriangleMesh.h"

#include <itkImage.h>

namespace vesk
{

/// Wraps a unit sphere mesh round the voxels other than 0; the result is in world millimetres, with evenly spread
/// points.
///
/// The sphere keeps the patient's axes on its way, so that one of its points lands on about the same part of every
/// individual's organ. The organ need not be star-shaped, but it must be one piece without holes; nothing here checks
/// that, so compare the result with the mask. Throws for an empty mask.
TriangleMesh FitTemplate(const TriangleMesh& sphere, const itk::Image<unsigned char, 3>& mask);

} // namespace vesk
