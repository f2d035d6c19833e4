#pragma once

#include "platform/common/Object.h"

#include <itkEuler3DTransform.h>
#include <itkMultipleValuedCostFunction.h>

#include <vector>

namespace itk
{

/// The squared distance of each point of a set from a circle in space. A least-squares optimizer thus minimises the
/// sum of the fourth powers of the distances.
///
/// The six parameters are two angles in radians, a translation t and the radius. The pose T(p) = Rx Ry p + t takes a
/// point into the frame in which the circle lies around the origin of the x-y plane.
class PointSetToCircleMetric : public MultipleValuedCostFunction
{
public:
  VESK_CLASS(PointSetToCircleMetric, MultipleValuedCostFunction);
  VESK_NEW();

  using PointType = Point<double, 3>;
  using PointListType = std::vector<PointType>;
  using TransformType = Euler3DTransform<double>;

  /// Positions in the list of parameters.
  enum Parameter
  {
    kAngleX,
    kAngleY,
    kTranslation,
    kRadius = kTranslation + 3,
    kParameterCount
  };

  /// Of the distances from the points to the circle, in the points' unit.
  struct FittingStatistics
  {
    double Mean = 0.0;
    double SD = 0.0;
    double RMS = 0.0;
    double Max = 0.0; ///< never below the smallest normal double; not a number when a distance is not
    double Radius = 0.0;
    double NumberOfPoints = 0.0; ///< the invalid ones included
    unsigned int InvalidPoints = 0;
    double InvalidPercentage = 0.0;
  };

  void SetPointSet(const PointListType& points) { m_PointSet = points; }
  /// The number of points that were rejected on reading, for the statistics.
  itkSetMacro(InvalidData, unsigned int);
  /// Must precede every evaluation. Throws without points.
  void Initialize();

  unsigned int GetNumberOfParameters() const override { return kParameterCount; }
  unsigned int GetNumberOfValues() const override { return static_cast<unsigned int>(m_PointSet.size()); }
  /// Also makes the parameters' circle the current one.
  MeasureType GetValue(const ParametersType& parameters) const override;
  /// There is none: optimizers must take finite differences.
  void GetDerivative(const ParametersType&, DerivativeType&) const override {}
  /// Of the last `GetValue`.
  itkGetConstMacro(AverageDistance, double);

  /// A circle parallel to the x-y plane around the centre of mass. A radius of 0 asks for `ComputeRadius`.
  void GetInitialParameters(ParametersType& parameters, double radius) const;
  static PointType ComputeCenterOfMass(const PointListType& points);
  /// The mean distance from the centre, which is also written to standard output.
  static double ComputeRadius(const PointListType& points, const PointType& center);

  /// Replaces the radius of the current circle.
  void SetRadius(double radius) { m_Radius = radius; }
  /// The distance of a point from the current circle. `transformed` gets the point in the circle's frame.
  double ComputeDistanceForPoint(const PointType& point, PointType& transformed) const;
  /// The same for the pose of `parameters`, but the current radius.
  double GetTransformedPoint(const ParametersType& parameters, const PointType& point, PointType& transformed) const;

  /// Also writes the statistics to standard output. Always true.
  bool ComputeFittingStatistics(const ParametersType& parameters, FittingStatistics& statistics) const;

protected:
  PointSetToCircleMetric() = default;

  void SetTransformParameters(const ParametersType& parameters) const;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  TransformType& RequireTransform() const;

  PointListType m_PointSet;
  unsigned int m_InvalidData = 0;
  TransformType::Pointer m_Transform;
  mutable double m_Radius = 0.0;
  mutable double m_AverageDistance = 0.0;
};

} // namespace itk
