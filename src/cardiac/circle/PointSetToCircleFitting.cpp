#include "cardiac/circle/PointSetToCircleFitting.h"

#include "cardiac/circle/PointTable.h"
#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <itkLevenbergMarquardtOptimizer.h>

#include <iostream>
#include <limits>

namespace itk
{
namespace
{

using Metric = PointSetToCircleMetric;
using Parameters = Metric::ParametersType;

/// For an arc in a plane normal to a world axis the untilted start is a stationary point, so a tilted one follows.
constexpr double kStartAnglesRadians[] = {0.0, 0.3};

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

/// Turns a circle that was fitted to the points minus `center` into the one for the points themselves.
Parameters Uncentered(Parameters circle, const Metric::PointType& center)
{
  const auto rotation = Metric::TransformType::New();
  rotation->SetRotation(circle[Metric::kAngleX], circle[Metric::kAngleY], 0.0);
  const Metric::PointType turnedCenter = rotation->TransformPoint(center);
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
  m_LastTransformParameters = m_InitialTransformParameters;
  if (m_PointSet.size() < Metric::kParameterCount)
    VESK_THROW("A circle fit needs at least " << Metric::kParameterCount << " points, not " << m_PointSet.size());

  // The pose turns about the origin. Far from it, the least turn sweeps the circle away, and the optimizer stalls.
  const PointType center = Metric::ComputeCenterOfMass(m_PointSet);
  PointListType centered = m_PointSet;
  for (PointType& point : centered)
    point -= center.GetVectorFromOrigin();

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
  const auto metric = MakeMetric(points);
  Parameters best;
  double lowestCost = 0.0;
  for (const double angle : kStartAnglesRadians)
  {
    Parameters start(Metric::kParameterCount);
    start.Fill(0.0);
    start[Metric::kAngleX] = start[Metric::kAngleY] = angle;
    start[Metric::kRadius] = m_InitialTransformParameters[Metric::kRadius];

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

  std::cout << "\n\nSTATISTICS: \n"
            << "Data File: " << dataFileName << '\n'
            << "Number of points: " << statistics.NumberOfPoints << '\n'
            << "Invalid points: " << statistics.InvalidPoints << '(' << statistics.InvalidPercentage << "%)\n";
  if (statistics.Radius != 0.0)
    std::cout << "Radius: " << statistics.Radius << '\n';
  std::cout << "MEAN: " << statistics.Mean << '\n'
            << "SD: " << statistics.SD << '\n'
            << "RMS: " << statistics.RMS << '\n'
            << "MAX: " << statistics.Max << std::endl;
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
