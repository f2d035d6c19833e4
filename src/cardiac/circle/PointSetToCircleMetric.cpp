#include "cardiac/circle/PointSetToCircleMetric.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace itk
{

void PointSetToCircleMetric::Initialize()
{
  m_Transform = TransformType::New();
  if (m_PointSet.empty())
    VESK_THROW("MovingPointSet is not present");
}

auto PointSetToCircleMetric::GetValue(const ParametersType& parameters) const -> MeasureType
{
  SetTransformParameters(parameters);
  m_Radius = parameters[kRadius];

  MeasureType values(m_PointSet.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < m_PointSet.size(); ++i)
  {
    PointType transformed;
    const double distance = ComputeDistanceForPoint(m_PointSet[i], transformed);
    values[i] = distance * distance;
    sum += distance;
  }
  m_AverageDistance = sum / static_cast<double>(m_PointSet.size());
  return values;
}

void PointSetToCircleMetric::GetInitialParameters(ParametersType& parameters, double radius) const
{
  const PointType center = ComputeCenterOfMass(m_PointSet);
  parameters.SetSize(kParameterCount);
  parameters[kAngleX] = parameters[kAngleY] = 0.0;
  for (int axis = 0; axis < 3; ++axis)
    parameters[kTranslation + axis] = -center[axis];
  parameters[kRadius] = radius != 0.0 ? radius : ComputeRadius(m_PointSet, center);
}

auto PointSetToCircleMetric::ComputeCenterOfMass(const PointListType& points) -> PointType
{
  const PointType origin(0.0);
  Vector<double, 3> sum(0.0);
  for (const PointType& point : points)
    sum += point - origin;
  return points.empty() ? origin : origin + sum / static_cast<double>(points.size());
}

double PointSetToCircleMetric::ComputeRadius(const PointListType& points, const PointType& center)
{
  double sum = 0.0;
  for (const PointType& point : points)
    sum += point.EuclideanDistanceTo(center);
  const double radius = sum / static_cast<double>(points.size());
  VESK_PRINT << "Initial radius: " << radius;
  return radius;
}

double PointSetToCircleMetric::ComputeDistanceForPoint(const PointType& point, PointType& transformed) const
{
  transformed = RequireTransform().TransformPoint(point);
  return std::hypot(std::hypot(transformed[0], transformed[1]) - m_Radius, transformed[2]);
}

double PointSetToCircleMetric::GetTransformedPoint(const ParametersType& parameters, const PointType& point,
                                                   PointType& transformed) const
{
  SetTransformParameters(parameters);
  return ComputeDistanceForPoint(point, transformed);
}

bool PointSetToCircleMetric::ComputeFittingStatistics(const ParametersType& parameters,
                                                      FittingStatistics& statistics) const
{
  const MeasureType squares = GetValue(parameters);
  const auto count = static_cast<double>(squares.size());

  statistics.Radius = m_Radius;
  statistics.Mean = m_AverageDistance;
  statistics.RMS = std::sqrt(squares.sum() / count);
  statistics.Max = std::numeric_limits<double>::min();
  double scatter = 0.0;
  for (const double square : squares)
  {
    const double distance = std::sqrt(square);
    // A distance that is not a number (a circle of no radius) makes the largest one none either, not the start value.
    if (std::isnan(distance) || distance > statistics.Max)
      statistics.Max = distance;
    scatter += (distance - statistics.Mean) * (distance - statistics.Mean);
  }
  statistics.SD = count > 1.0 ? std::sqrt(scatter / (count - 1.0)) : 0.0;
  statistics.NumberOfPoints = m_InvalidData + count;
  statistics.InvalidPoints = m_InvalidData;
  statistics.InvalidPercentage = m_InvalidData * 100.0 / statistics.NumberOfPoints;

  VESK_PRINT << "\n\nFITTING STATISTICS: \n"
             << "Number of points: " << statistics.NumberOfPoints << '\n'
             << "Invalid data: " << statistics.InvalidPoints << '(' << statistics.InvalidPercentage << "%)\n"
             << "Radius: " << statistics.Radius << '\n'
             << "MEAN: " << statistics.Mean << '\n'
             << "SD: " << statistics.SD << '\n'
             << "RMS: " << statistics.RMS << '\n'
             << "MAX: " << statistics.Max;
  return true;
}

void PointSetToCircleMetric::SetTransformParameters(const ParametersType& parameters) const
{
  TransformType& transform = RequireTransform();
  if (parameters.size() != kParameterCount)
    VESK_THROW("A circle has " << kParameterCount << " parameters, not " << parameters.size());
  transform.SetRotation(parameters[kAngleX], parameters[kAngleY], 0.0);
  transform.SetTranslation(TransformType::OutputVectorType(&parameters[kTranslation]));
}

auto PointSetToCircleMetric::RequireTransform() const -> TransformType&
{
  if (!m_Transform)
    VESK_THROW("Transform has not been assigned");
  return *m_Transform;
}

void PointSetToCircleMetric::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Moving PointSet: " << m_PointSet.size() << " points\n"
     << indent << "Transform:    " << m_Transform.GetPointer() << '\n'
     << indent << "Radius: " << m_Radius << '\n';
}

} // namespace itk
