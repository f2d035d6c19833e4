#include "liver/MaskRegistration.h"

#include "liver/Grids.h"
#include "platform/data/Space.h"

#include <itkCenteredTransformInitializer.h>
#include <itkImageRegistrationMethod.h>
#include <itkIndexRange.h>
#include <itkKappaStatisticImageToImageMetric.h>
#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkVersorRigid3DTransformOptimizer.h>

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;
using Transform = itk::VersorRigid3DTransform<double>;

constexpr double kRotationScale = 1.0;
constexpr double kTranslationScale = 0.0001;
constexpr double kLongestStep = 0.3;
constexpr double kShortestStep = 0.001;
constexpr unsigned int kMostIterations = 200;

/// How far the best overlap is expected to lie, at most, from where the centroids meet.
constexpr double kReachMM = 15;

void AlignCentroids(const Mask& fixed, const Mask& moving, Transform& transform)
{
  transform.SetIdentity();
  const auto initializer = itk::CenteredTransformInitializer<Transform, Mask, Mask>::New();
  initializer->SetTransform(&transform);
  initializer->SetFixedImage(&fixed);
  initializer->SetMovingImage(&moving);
  initializer->MomentsOn();
  initializer->InitializeTransform();
}

/// The part of `fixed` that lies within `kReachMM` of either mask, as `transform` puts them now. ITK's metric visits
/// every voxel in every iteration, but those far from both masks add nothing to it.
Mask::Pointer CropToReach(const Mask& fixed, const Mask& moving, const Transform& transform)
{
  std::vector<Point3D> indices;
  const auto collect = [&](const Mask& mask, const auto& toFixed) {
    for (const Index3D& index : itk::ImageRegionIndexRange<3>(mask.GetBufferedRegion()))
    {
      if (mask.GetPixel(index) != 0)
        indices.push_back(fixed.TransformPhysicalPointToContinuousIndex<double>(
          toFixed(mask.TransformIndexToPhysicalPoint<double>(index))));
    }
  };
  const auto inverse = transform.GetInverseTransform();
  collect(fixed, std::identity());
  collect(moving, [&](const Point3D& point) { return inverse->TransformPoint(point); });

  const BoundingBox box = BoundingBox::Around(indices);
  Mask::RegionType region;
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    const double margin = 1 + kReachMM / fixed.GetSpacing()[axis];
    region.SetIndex(axis, std::lround(box.minimum[axis] - margin));
    region.SetSize(axis, std::lround(box.maximum[axis] + margin) - region.GetIndex(axis) + 1);
  }
  region.Crop(fixed.GetBufferedRegion());
  return Crop(fixed, region);
}

itk::VersorRigid3DTransformOptimizer::Pointer MakeOptimizer()
{
  itk::Optimizer::ScalesType scales(Transform::ParametersDimension);
  std::fill_n(scales.begin(), 3, kRotationScale);
  std::fill_n(scales.begin() + 3, 3, kTranslationScale);

  auto optimizer = itk::VersorRigid3DTransformOptimizer::New();
  optimizer->SetScales(scales);
  optimizer->SetMaximumStepLength(kLongestStep);
  optimizer->SetMinimumStepLength(kShortestStep);
  optimizer->SetNumberOfIterations(kMostIterations);
  optimizer->MinimizeOn();
  return optimizer;
}

} // namespace

void RegisterMasks(const Mask& fixed, const Mask& moving, Transform& transform)
{
  AlignCentroids(fixed, moving, transform);
  const Mask::Pointer nearby = CropToReach(fixed, moving, transform);

  const auto metric = itk::KappaStatisticImageToImageMetric<Mask, Mask>::New();
  metric->SetForegroundValue(1);
  metric->ComplementOn();

  const auto registration = itk::ImageRegistrationMethod<Mask, Mask>::New();
  registration->SetMetric(metric);
  registration->SetOptimizer(MakeOptimizer());
  registration->SetInterpolator(itk::NearestNeighborInterpolateImageFunction<Mask>::New());
  registration->SetTransform(&transform);
  registration->SetFixedImage(nearby);
  registration->SetMovingImage(&moving);
  registration->SetFixedImageRegion(nearby->GetBufferedRegion());
  registration->SetInitialTransformParameters(transform.GetParameters());
  registration->Update();
}

} // namespace vesk
