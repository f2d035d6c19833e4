#include "cardiac/circle/PointSetToCircleFitting.h"

#include "cardiac/circle/PointTable.h"
#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/common/Log.h"

#include <itkLevenbergMarquardtOptimizer.h>
#include <vnl/algo/vnl_svd.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace itk
{
namespace
{

using Metric = PointSetToCircleMetric;
using Parameters = Metric::ParametersType;

constexpr double kStartTiltRadians = 0.3;
/// Below this share of the points' spread along their main direction, their spread across it is rounding.
constexpr double kLeastRelativeWidth = 1e-9;

constexpr double kAngleScale = 1000.0;
constexpr unsigned int kMaximumEvaluations = 2000;
constexpr double kTolerance = 1e-5;
constexpr double kEpsilonFunction = 1e-9;

LevenbergMarquardtOptimizer::Pointer DefaultOptimizer()
{
  Optimizer::ScalesType scales(Metric::kParameterCount);
  scales.Fill(1.0);
  scales[Metric::kAngleX] = scales[Metric::kAngleY] = kAngleScale;

  const auto optimizer = LevenbergMarquardtOptimizer::New();
  optimizer->SetScales(scales);
  optimizer->UseCostFunctionGradientOff();
  optimizer->SetNumberOfIterations(kMaximumEvaluations);
  optimizer->SetGradientTolerance(kTolerance);
  optimizer->SetValueTolerance(kTolerance);
  optimizer->SetEpsilonFunction(kEpsilonFunction);
  return optimizer;
}

Metric::Pointer MakeMetric(const Metric::PointListType& points)
{
  const auto metric = Metric::New();
  metric->SetPointSet(points);
  metric->Initialize();
  return metric;
}

Metric::TransformType::Pointer RotationOf(const Parameters& circle)
{
  const auto rotation = Metric::TransformType::New();
  rotation->SetRotation(circle[Metric::kAngleX], circle[Metric::kAngleY], 0.0);
  return rotation;
}

Parameters CircleAroundOrigin(double angleX, double angleY, double radius)
{
  Parameters circle(Metric::kParameterCount);
  circle.Fill(0.0);
  circle[Metric::kAngleX] = angleX;
  circle[Metric::kAngleY] = angleY;
  circle[Metric::kRadius] = radius;
  return circle;
}

/// Of the plane through the origin that lies nearest to the points; on the side of +z.
vnl_vector<double> PlaneNormal(const Metric::PointListType& points)
{
  vnl_matrix<double> rows(static_cast<unsigned int>(points.size()), 3);
  for (unsigned int i = 0; i < rows.rows(); ++i)
    rows.set_row(i, points[i].GetDataPointer());
  const vnl_vector<double> normal = vnl_svd<double>(rows).nullvector();
  return normal[2] < 0.0 ? -normal : normal;
}

/// A circle in closed form, for points whose mean is the origin: in their plane, x² + y² = 2ax + 2by + c is linear in
/// the centre (a, b) and in c.
Parameters AlgebraicCircle(const Metric::PointListType& points)
{
  const vnl_vector<double> normal = PlaneNormal(points);
  Parameters circle = CircleAroundOrigin(std::atan2(normal[1], std::hypot(normal[0], normal[2])),
                                         std::atan2(-normal[0], normal[2]), /*radius=*/0.0);
  const auto intoPlane = RotationOf(circle);

  vnl_matrix<double> terms(static_cast<unsigned int>(points.size()), 3, 1.0);
  vnl_vector<double> squares(points.size());
  for (unsigned int i = 0; i < terms.rows(); ++i)
  {
    const Metric::PointType point = intoPlane->TransformPoint(points[i]);
    terms(i, 0) = 2.0 * point[0];
    terms(i, 1) = 2.0 * point[1];
    squares[i] = point[0] * point[0] + point[1] * point[1];
  }

  const vnl_vector<double> abc = vnl_svd<double>(terms).solve(squares);
  circle[Metric::kTranslation] = -abc[0];
  circle[Metric::kTranslation + 1] = -abc[1];
  circle[Metric::kRadius] = std::sqrt(abc[0] * abc[0] + abc[1] * abc[1] + abc[2]);
  return circle;
}

/// Whether points, taken about their mean, spread in two directions: three distinct points that are not on one line.
bool SpanAPlane(const Metric::PointListType& centered)
{
  vnl_matrix<double> rows(static_cast<unsigned int>(centered.size()), 3);
  for (unsigned int i = 0; i < rows.rows(); ++i)
    rows.set_row(i, centered[i].GetDataPointer());
  vnl_svd<double> spread(rows);
  return spread.W(1) > kLeastRelativeWidth * spread.sigma_max();
}

/// Turns a circle that was fitted to the points minus `center` into the one for the points themselves.
Parameters Uncentered(Parameters circle, const Metric::PointType& center)
{
  const Metric::PointType turnedCenter = RotationOf(circle)->TransformPoint(center);
  for (int axis = 0; axis < 3; ++axis)
    circle[Metric::kTranslation + axis] -= turnedCenter[axis];
  return circle;
}

std::string StatisticsTable(const Metric::FittingStatistics& statistics, const std::string& dataFileName)
{
  const bool hasRadius = statistics.Radius != 0.0;
  vesk::OutputText table;
  table << "Data File: ;Number of points: ;Invalid points: ;Invalid percentage;" << (hasRadius ? "Radius: ;" : "")
        << "MEAN: ;SD: ;RMS: ;MAX: \n";
  table << dataFileName << ';' << statistics.NumberOfPoints << ';' << statistics.InvalidPoints << ';'
        << statistics.InvalidPercentage << "%;";
  if (hasRadius)
    table << statistics.Radius << ';';
  table << statistics.Mean << ';' << statistics.SD << ';' << statistics.RMS << ';' << statistics.Max << '\n';
  return table.str();
}

} // namespace

void PointSetToCircleFitting::SetPointSet(const PointListType& points)
{
  m_PointSet = points;
  m_InvalidData = 0;
}

void PointSetToCircleFitting::SetPointSet(const std::string& fileName, int columnsBeforeFlag, int columnsAfterFlag)
{
  m_InvalidData = 0;
  try
  {
    auto table = vesk::ParsePointTable(vesk::ReadFile(fileName), columnsBeforeFlag, columnsAfterFlag);
    m_PointSet = std::move(table.points);
    m_InvalidData = table.invalidLines;
  }
  catch (const ExceptionObject&)
  {
    std::cerr << "ERROR: " << fileName << " does not exist" << std::endl;
  }
}

void PointSetToCircleFitting::SetInitialTransformParameters(const ParametersType& parameters)
{
  m_InitialTransformParameters = parameters;
  Modified();
}

void PointSetToCircleFitting::Initialize()
{
  if (m_PointSet.empty())
    VESK_THROW("MovingPointSet is not present");
  if (!m_Optimizer)
    m_Optimizer = DefaultOptimizer();

  m_Metric = MakeMetric(m_PointSet);
  m_Metric->SetInvalidData(m_InvalidData);
  m_Metric->GetInitialParameters(m_InitialTransformParameters, /*radius=*/0.0);
  m_Optimizer->SetCostFunction(m_Metric);
  m_Optimizer->SetInitialPosition(m_InitialTransformParameters);
}

void PointSetToCircleFitting::StartRegistration()
{
  Initialize();
  // Until the optimizer has run there is no circle, and the statistics of a refused fit must not pass for a fit's.
  m_LastTransformParameters = m_InitialTransformParameters;
  m_LastTransformParameters[Metric::kRadius] = std::numeric_limits<double>::quiet_NaN();
  if (m_PointSet.size() < Metric::kParameterCount)
    VESK_THROW("A circle fit needs at least " << Metric::kParameterCount << " points, not " << m_PointSet.size());
  if (!m_InitialTransformParameters.is_finite())
    VESK_THROW("A point is not finite");

  // The pose turns about the origin. Far from it, the least turn sweeps the circle away, and the optimizer stalls.
  const PointType center = Metric::ComputeCenterOfMass(m_PointSet);
  PointListType centered = m_PointSet;
  for (PointType& point : centered)
    point -= center.GetVectorFromOrigin();
  // The optimizer would find a circle all the same: of radius 0 about a single point, or one through a line's points.
  if (!SpanAPlane(centered))
    VESK_THROW("The points fix no circle: fewer than three are distinct, or they lie on one line");

  try
  {
    m_LastTransformParameters = Uncentered(OptimizeCentered(centered), center);
  }
  catch (const ExceptionObject&)
  {
    if (m_Optimizer->GetCurrentPosition().size() == Metric::kParameterCount)
      m_LastTransformParameters = Uncentered(m_Optimizer->GetCurrentPosition(), center);
    throw;
  }
}

Parameters PointSetToCircleFitting::OptimizeCentered(const PointListType& points)
{
  // For an arc in a plane normal to a world axis the untilted start is a stationary point. For a short arc both starts
  // around the centre of mass are far from the circle, and the optimizer stops on the way.
  const double radius = m_InitialTransformParameters[Metric::kRadius];
  const Parameters starts[] = {CircleAroundOrigin(0.0, 0.0, radius),
                               CircleAroundOrigin(kStartTiltRadians, kStartTiltRadians, radius),
                               AlgebraicCircle(points)};

  const auto metric = MakeMetric(points);
  Parameters best;
  double lowestCost = 0.0;
  for (const Parameters& start : starts)
  {
    m_Optimizer->SetCostFunction(metric);
    m_Optimizer->SetInitialPosition(start);
    m_Optimizer->StartOptimization();

    const double cost = metric->GetValue(m_Optimizer->GetCurrentPosition()).squared_magnitude();
    if (best.empty() || cost < lowestCost)
    {
      best = m_Optimizer->GetCurrentPosition();
      lowestCost = cost;
    }
  }
  return best;
}

double PointSetToCircleFitting::GetTransformedPoint(const PointType& point, PointType& transformed) const
{
  if (!HasFit())
    return std::numeric_limits<double>::quiet_NaN();
  m_Metric->SetRadius(m_LastTransformParameters[Metric::kRadius]);
  return m_Metric->GetTransformedPoint(m_LastTransformParameters, point, transformed);
}

void PointSetToCircleFitting::ComputeFittingStatistics(FittingStatistics& statistics) const
{
  if (HasFit())
    m_Metric->ComputeFittingStatistics(m_LastTransformParameters, statistics);
}

void PointSetToCircleFitting::WriteFittingStatistics(const FittingStatistics& statistics,
                                                     const std::string& dataFileName,
                                                     const std::string& statisticsFileName)
{
  try
  {
    vesk::WriteFile(statisticsFileName, StatisticsTable(statistics, dataFileName));
  }
  catch (const ExceptionObject& error)
  {
    std::cerr << "ERROR: " << vesk::MessageOf(error) << std::endl;
  }

  VESK_PRINT << "\n\nSTATISTICS: \n"
             << "Data File: " << dataFileName << '\n'
             << "Number of points: " << statistics.NumberOfPoints << '\n'
             << "Invalid points: " << statistics.InvalidPoints << '(' << statistics.InvalidPercentage << "%)";
  if (statistics.Radius != 0.0)
    VESK_PRINT << "Radius: " << statistics.Radius;
  VESK_PRINT << "MEAN: " << statistics.Mean << '\n'
             << "SD: " << statistics.SD << '\n'
             << "RMS: " << statistics.RMS << '\n'
             << "MAX: " << statistics.Max;
}

void PointSetToCircleFitting::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Metric: " << m_Metric.GetPointer() << '\n'
     << indent << "Optimizer: " << m_Optimizer.GetPointer() << '\n'
     << indent << "Moving PointSet: " << m_PointSet.size() << " elements\n"
     << indent << "Initial Transform Parameters: " << m_InitialTransformParameters << '\n'
     << indent << "Last    Transform Parameters: " << m_LastTransformParameters << '\n';
}

} // namespace itk
