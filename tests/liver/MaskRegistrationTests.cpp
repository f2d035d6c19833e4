#include "liver/MaskRegistration.h"

#include <gtest/gtest.h>
#include <itkIndexRange.h>
#include <itkNearestNeighborInterpolateImageFunction.h>

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;
using Transform = itk::VersorRigid3DTransform<double>;

/// An ellipsoid of 1 in a box of 0, with anisotropic voxels.
Mask::Pointer Ellipsoid(const itk::Point<double, 3>& centre, const itk::Vector<double, 3>& radii)
{
  auto mask = Mask::New();
  mask->SetRegions(Mask::SizeType{24, 20, 14});
  mask->SetSpacing(itk::Vector<double, 3>(std::array{2.0, 2.0, 3.0}.data()));
  mask->Allocate(true);
  for (const auto& index : itk::ImageRegionIndexRange<3>(mask->GetBufferedRegion()))
  {
    const auto point = mask->TransformIndexToPhysicalPoint<double>(index);
    double sum = 0;
    for (unsigned int axis = 0; axis < 3; ++axis)
      sum += std::pow((point[axis] - centre[axis]) / radii[axis], 2);
    mask->SetPixel(index, sum <= 1);
  }
  return mask;
}

template <class TMetric>
void Configure(TMetric& metric, const Mask& fixed, const Mask& moving, Transform& transform, bool complement)
{
  metric.SetFixedImage(&fixed);
  metric.SetMovingImage(&moving);
  metric.SetTransform(&transform);
  metric.SetInterpolator(itk::NearestNeighborInterpolateImageFunction<Mask>::New());
  metric.SetFixedImageRegion(fixed.GetBufferedRegion());
  metric.SetForegroundValue(1);
  metric.SetComplement(complement);
  metric.Initialize();
}

TEST(KappaMetric, GivesItksValueAndDerivativeToTheLastBit)
{
  const auto fixed = Ellipsoid(itk::Point<double, 3>(std::array{22.0, 20.0, 20.0}.data()),
                               itk::Vector<double, 3>(std::array{12.0, 9.0, 10.0}.data()));
  const auto moving = Ellipsoid(itk::Point<double, 3>(std::array{25.0, 18.0, 21.0}.data()),
                                itk::Vector<double, 3>(std::array{10.0, 10.0, 12.0}.data()));

  // Versor, then translation in millimetres: still, turned and shifted, and shifted half out of the moving image.
  const std::array<double, 6> poses[] = {
    {0, 0, 0, 0, 0, 0}, {0.05, -0.1, 0.08, 1.5, -2.25, 0.7}, {0.2, 0.1, -0.15, 3, 4, -5}, {0, 0, 0, 30, 0, 0}};
  for (const bool complement : {true, false})
  {
    for (const auto& pose : poses)
    {
      Transform::ParametersType parameters(pose.data(), pose.size());
      const auto ours = KappaMetric::New();
      const auto transform = Transform::New();
      Configure(*ours, *fixed, *moving, *transform, complement);
      const auto itks = itk::KappaStatisticImageToImageMetric<Mask, Mask>::New();
      const auto itksTransform = Transform::New();
      Configure(*itks, *fixed, *moving, *itksTransform, complement);

      KappaMetric::MeasureType value = 0, expectedValue = 0;
      KappaMetric::DerivativeType derivative, expectedDerivative;
      ours->GetValueAndDerivative(parameters, value, derivative);
      itks->GetValueAndDerivative(parameters, expectedValue, expectedDerivative);
      EXPECT_EQ(value, expectedValue) << parameters;
      ASSERT_EQ(derivative.size(), expectedDerivative.size());
      for (unsigned int i = 0; i < derivative.size(); ++i)
        EXPECT_EQ(derivative[i], expectedDerivative[i]) << parameters << " parameter " << i;
      EXPECT_EQ(ours->GetNumberOfPixelsCounted(), itks->GetNumberOfPixelsCounted());
    }
  }
}

} // namespace
} // namespace vesk
