#pragma once

#include <itkImage.h>

#include <vector>

namespace vesk
{

using FeatureImages = std::vector<itk::Image<short, 3>::Pointer>;

/// The local jet of an image, on its grid: the Gaussian-smoothed value, its three first derivatives and its six second
/// ones, along the world axes and per voxel.
FeatureImages MakeFeatureImages(const itk::Image<short, 3>& image);

} // namespace vesk
