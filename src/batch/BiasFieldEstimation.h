#pragma once

// The two methods of BiasFieldCorrectionImageFilter. Image and mask have one size, and are paired voxel by voxel. All
// failures are thrown as itk::ExceptionObject.

#include <itkArray.h>
#include <itkImage.h>

#include <vector>

namespace itk::bias
{

using FloatImage = Image<float, 3>;

/// The factor that N4 finds at four fitting levels on a copy of the image reduced to a quarter, rebuilt on the
/// image's own grid. Only the voxels whose mask value truncates to 1 take part.
FloatImage::Pointer EstimateFieldWithN4(const FloatImage* image, const FloatImage* mask);

struct LegendreFit
{
  FloatImage::Pointer corrected;
  std::vector<double> coefficients;
};

/// The cubic polynomial that moves the logarithms of the voxels whose mask value is positive closest to those of the
/// tissue classes.
LegendreFit FitLegendrePolynomial(const FloatImage* image, const FloatImage* mask, const Array<double>& classMeans,
                                  const Array<double>& classSigmas);

/// The polynomial at every voxel of a region. Prints and throws when the coefficients are not those of three
/// dimensions.
FloatImage::Pointer EvaluateLegendrePolynomial(const std::vector<double>& coefficients, const ImageRegion<3>& region);

} // namespace itk::bias
