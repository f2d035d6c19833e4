#include "liver/MaskRegistration.h"

#include "liver/Grids.h"
#include "platform/common/Error.h"
#include "platform/data/Space.h"

#include <itkCenteredTransformInitializer.h>
#include <itkImageRegistrationMethod.h>
#include <itkIndexRange.h>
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

void KappaMetric::GetValueAndDerivative(const TransformParametersType& parameters, MeasureType& value,
                                        DerivativeType& derivative) const
{
  // ITK's value visits the buffer, its derivative the fixed image region.
  if (!m_FixedImage || !m_GradientImage || GetFixedImageRegion() != m_FixedImage->GetBufferedRegion())
    return Superclass::GetValueAndDerivative(parameters, value, derivative);

  SetTransformParameters(parameters);
  const unsigned int parameterCount = GetNumberOfParameters();
  itk::Array<double> sum1(parameterCount, 0.0);
  itk::Array<double> sum2(parameterCount, 0.0);
  int fixedArea = 0;
  int movingArea = 0;
  int intersection = 0;
  m_NumberOfPixelsCounted = 0;

  const auto isForeground = [&](RealType voxel) { return itk::Math::AlmostEquals(voxel, GetForegroundValue()); };
  TransformJacobianType jacobian(3, m_Transform->GetNumberOfParameters());
  TransformJacobianType jacobianCache;
  for (itk::ImageRegionConstIteratorWithIndex<Mask> it(m_FixedImage, GetFixedImageRegion()); !it.IsAtEnd(); ++it)
  {
    InputPointType fixedPoint;
    m_FixedImage->TransformIndexToPhysicalPoint(it.GetIndex(), fixedPoint);
    if (m_FixedImageMask && !m_FixedImageMask->IsInsideInWorldSpace(fixedPoint))
      continue;
    const RealType fixedValue = it.Value();
    const bool inFixed = isForeground(fixedValue);
    fixedArea += inFixed;

    const OutputPointType movedPoint = m_Transform->TransformPoint(fixedPoint);
    if (m_MovingImageMask && !m_MovingImageMask->IsInsideInWorldSpace(movedPoint))
      continue;
    const auto movedIndex = m_MovingImage->TransformPhysicalPointToContinuousIndex<double>(movedPoint);
    if (!m_Interpolator->IsInsideBuffer(movedIndex))
      continue;
    const bool inMoving = isForeground(m_Interpolator->EvaluateAtContinuousIndex(movedIndex));
    movingArea += inMoving;
    intersection += inMoving && inFixed;
    ++m_NumberOfPixelsCounted;

    // The gradient of the nearest voxel. It is 0 away from the moving mask's border, and adds nothing there.
    Mask::IndexType nearest;
    nearest.CopyWithRound(movedIndex);
    const GradientPixelType gradient = m_GradientImage->GetPixel(nearest);
    if (gradient[0] == 0 && gradient[1] == 0 && gradient[2] == 0)
      continue;
    m_Transform->ComputeJacobianWithRespectToParametersCachedTemporaries(fixedPoint, jacobian, jacobianCache);
    for (unsigned int parameter = 0; parameter < parameterCount; ++parameter)
    {
      for (unsigned int axis = 0; axis < 3; ++axis)
      {
        sum2[parameter] += jacobian(axis, parameter) * gradient[axis];
        if (inFixed)
          sum1[parameter] += 2.0 * jacobian(axis, parameter) * gradient[axis];
      }
    }
  }
  if (m_NumberOfPixelsCounted == 0)
    VESK_THROW("All the points mapped to outside of the moving image");

  const double overlap = 2.0 * double(intersection) / (double(fixedArea) + double(movingArea));
  value = GetComplement() ? 1.0 - overlap : overlap;
  const double areaSum = double(fixedArea) + double(movingArea);
  derivative = DerivativeType(parameterCount);
  for (unsigned int parameter = 0; parameter < parameterCount; ++parameter)
    derivative[parameter] = -(areaSum * sum1[parameter] - 2.0 * intersection * sum2[parameter]) / (areaSum * areaSum);
}

void RegisterMasks(const Mask& fixed, const Mask& moving, Transform& transform)
{
  AlignCentroids(fixed, moving, transform);
  const Mask::Pointer nearby = CropToReach(fixed, moving, transform);

  const auto metric = KappaMetric::New();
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
