#include "registration/IterativeClosestPointTransform.h"

#include "mesh/ANNkdTree.h"
#include "platform/common/Error.h"
#include "platform/common/Object.h"

#include <itkAffineTransform.h>
#include <itkEuclideanDistancePointMetric.h>
#include <itkEuler3DTransform.h>
#include <itkLevenbergMarquardtOptimizer.h>
#include <itkPointSetToPointSetRegistrationMethod.h>
#include <itkSimilarity3DTransform.h>
#include <itkTranslationTransform.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace
{

using Icp = IterativeClosestPointTransform;
using PointSet = Icp::PointSetType;
using Transform = Icp::TransformType;

constexpr unsigned int kMaximumEvaluations = 1000;
constexpr double kTolerance = 1e-5;
constexpr double kEpsilonFunction = 1e-6;

/// The distances of its base class, found in a kd-tree instead of among all pairs.
class ClosestPointMetric : public itk::EuclideanDistancePointMetric<PointSet, PointSet>
{
public:
  VESK_CLASS(ClosestPointMetric, EuclideanDistancePointMetric);
  VESK_NEW();

  void Initialize() override
  {
    Superclass::Initialize();
    if (GetFixedPointSet()->GetNumberOfPoints() == 0 || GetMovingPointSet()->GetNumberOfPoints() == 0)
      VESK_THROW("A point set is empty");
    if (GetNumberOfValues() < GetNumberOfParameters())
      VESK_THROW("The fit needs at least " << GetNumberOfParameters() << " moving points");

    std::vector<double> coordinates;
    for (const auto& point : GetFixedPointSet()->GetPoints()->CastToSTLConstContainer())
      coordinates.insert(coordinates.end(), point.begin(), point.end());
    m_FixedPoints->SetPoints(std::move(coordinates), PointSet::PointDimension);
  }

  MeasureType GetValue(const TransformParametersType& parameters) const override
  {
    SetTransformParameters(parameters);
    const auto& moving = GetMovingPointSet()->GetPoints()->CastToSTLConstContainer();
    MeasureType distances(moving.size());
    std::ranges::transform(moving, distances.begin(), [this](const auto& point) {
      return DistanceToFixedPoints(m_Transform->TransformPoint(point));
    });
    return distances;
  }

private:
  double DistanceToFixedPoints(const Transform::OutputPointType& point) const
  {
    int closest = 0;
    double squaredDistance = 0.0;
    m_FixedPoints->Search({point.begin(), point.end()}, 1, &closest, &squaredDistance, /*eps=*/0.0);
    return std::sqrt(squaredDistance);
  }

  itk::ANNkdTree::Pointer m_FixedPoints = itk::ANNkdTree::New();
};

/// What the optimizer varies: a transform that starts as the identity, and a scale for each of its parameters.
struct Model
{
  Transform::Pointer transform;
  std::vector<double> scales;
};

Model ModelFor(int kind)
{
  switch (kind)
  {
    case Icp::Translation:
      return {itk::TranslationTransform<double, 3>::New(), {1, 1, 1}};
    case Icp::Rigid:
      // Three angles: a Rigid3DTransform refuses the first step that its nine matrix entries take on their own.
      return {itk::Euler3DTransform<double>::New(), {1, 1, 1, 1, 1, 1}};
    case Icp::Similarity:
      return {itk::Similarity3DTransform<double>::New(), {1, 1, 1, 1, 1, 1, 0.001}};
    case Icp::Affine:
      return {itk::AffineTransform<double, 3>::New(),
              {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 1000, 1000, 1000}};
    default:
      return {};
  }
}

void Fit(const Model& model, const PointSet* moving, const PointSet* fixed)
{
  auto optimizer = itk::LevenbergMarquardtOptimizer::New();
  optimizer->SetUseCostFunctionGradient(false);
  optimizer->SetNumberOfIterations(kMaximumEvaluations);
  optimizer->SetValueTolerance(kTolerance);
  optimizer->SetGradientTolerance(kTolerance);
  optimizer->SetEpsilonFunction(kEpsilonFunction);

  auto method = itk::PointSetToPointSetRegistrationMethod<PointSet, PointSet>::New();
  method->SetMetric(ClosestPointMetric::New());
  method->SetOptimizer(optimizer);
  method->SetFixedPointSet(fixed);
  method->SetMovingPointSet(moving);
  if (model.transform)
  {
    optimizer->SetScales(itk::Array<double>(vnl_vector<double>(model.scales.data(), model.scales.size())));
    method->SetTransform(model.transform);
    method->SetInitialTransformParameters(model.transform->GetParameters());
  }
  method->Update();
}

Transform::Pointer InMatrixForm(const itk::Euler3DTransform<double>& angles)
{
  auto rigid = itk::Rigid3DTransform<double>::New();
  rigid->SetMatrix(angles.GetMatrix());
  rigid->SetTranslation(angles.GetTranslation());
  return rigid;
}

} // namespace

Transform::Pointer IterativeClosestPointTransform::ComputeTransform(PointSetType::ConstPointer moving,
                                                                    PointSetType::ConstPointer fixed, int kind)
{
  const Model model = ModelFor(kind);
  try
  {
    Fit(model, moving, fixed);
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cout << error << std::endl;
  }

  const Transform::Pointer solution =
    kind == Rigid ? InMatrixForm(static_cast<itk::Euler3DTransform<double>&>(*model.transform)) : model.transform;
  std::cout << "Solution = " << (solution ? solution->GetParameters() : Transform::ParametersType()) << std::endl;
  return solution;
}
