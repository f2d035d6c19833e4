#pragma once

#include <itkImage.h>
#include <itkVersorRigid3DTransform.h>

namespace vesk
{

/// Sets `transform` to the rigid motion from points of `fixed` to points of `moving` under which the two masks of 1 and
/// 0 overlap best. The search starts with their centroids aligned, and turns very little. Throws for an empty mask.
void RegisterMasks(const itk::Image<unsigned char, 3>& fixed, const itk::Image<unsigned char, 3>& moving,
                   itk::VersorRigid3DTransform<double>& transform);

} // namespace vesk
