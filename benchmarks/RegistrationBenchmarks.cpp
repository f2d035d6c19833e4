#include "benchmarks/Comparison.h"
#include "registration/IterativeClosestPointTransform.h"

#include <itkEuclideanDistancePointMetric.h>
#include <itkEuler3DTransform.h>
#include <itkLevenbergMarquardtOptimizer.h>
#include <itkPointSetToPointSetRegistrationMethod.h>

#include <iostream>
#include <numbers>
#include <random>

namespace vesk::bench
{
namespace
{

using Icp = IterativeClosestPointTransform;
using Points = Icp::PointSetType;
using Point = itk::Point<double, 3>;

Points::Pointer RandomPoints(unsigned count, const Icp::TransformType& placement)
{
  std::mt19937 random(1);
  std::uniform_real_distribution<double> unit(-0.5, 0.5);
  auto points = Points::New();
  for (unsigned id = 0; id < count; ++id)
    points->SetPoint(id, placement.TransformPoint(Point{{60 * unit(random), 50 * unit(random), 40 * unit(random)}}));
  return points;
}

void FitWithOurs(const Points* moving, const Points* fixed)
{
  std::streambuf* table = std::cout.rdbuf(nullptr);
  Icp::ComputeTransform(moving, fixed, Icp::Rigid);
  std::cout.rdbuf(table);
}

void FitWithItkMetric(const Points* moving, const Points* fixed)
{
  auto optimizer = itk::LevenbergMarquardtOptimizer::New();
  optimizer->SetUseCostFunctionGradient(false);
  optimizer->SetNumberOfIterations(1000);
  optimizer->SetValueTolerance(1e-5);
  optimizer->SetGradientTolerance(1e-5);
  optimizer->SetEpsilonFunction(1e-6);

  auto transform = itk::Euler3DTransform<double>::New();
  auto method = itk::PointSetToPointSetRegistrationMethod<Points, Points>::New();
  method->SetTransform(transform);
  method->SetInitialTransformParameters(transform->GetParameters());
  method->SetMetric(itk::EuclideanDistancePointMetric<Points, Points>::New());
  method->SetOptimizer(optimizer);
  method->SetMovingPointSet(moving);
  method->SetFixedPointSet(fixed);
  method->Update();
}

Contestants RigidFit()
{
  constexpr unsigned kPoints = 2000;
  auto placement = itk::Euler3DTransform<double>::New();
  const auto fixed = RandomPoints(kPoints, *placement);
  placement->SetRotation(0, 0, 3 * std::numbers::pi / 180);
  placement->SetTranslation(Point{{1.5, -1, 0.8}}.GetVectorFromOrigin());
  const auto moving = RandomPoints(kPoints, *placement);
  return {.ours = [=] { FitWithOurs(moving, fixed); }, .peer = [=] { FitWithItkMetric(moving, fixed); }};
}

const Comparison kIcp("icp", /*target=*/0.1, RigidFit);

} // namespace
} // namespace vesk::bench
