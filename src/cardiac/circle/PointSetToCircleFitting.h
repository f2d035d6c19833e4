#pragma once

#include "cardiac/circle/PointSetToCircleMetric.h"

#include <itkMultipleValuedNonLinearOptimizer.h>

#include <string>

namespace itk
{

/// Fits a circle in space to at least six points: `SetPointSet`, `StartRegistration`, and then the parameters (see
/// `PointSetToCircleMetric`) and the statistics as needed.
class PointSetToCircleFitting : public Object
{
public:
  VESK_CLASS(PointSetToCircleFitting, Object);
  VESK_NEW();

  using MetricType = PointSetToCircleMetric;
  using OptimizerType = MultipleValuedNonLinearOptimizer;
  using ParametersType = MetricType::ParametersType;
  using PointType = MetricType::PointType;
  using PointListType = MetricType::PointListType;
  using FittingStatistics = MetricType::FittingStatistics;

  void SetPointSet(const PointListType& points);
  /// Reads a file as `vesk::ParsePointTable` describes. One that cannot be read is reported on standard error, and
  /// leaves the earlier points.
  void SetPointSet(const std::string& fileName, int columnsBeforeFlag, int columnsAfterFlag);
  void GetPointSetAsVector(PointListType& points) const { points = m_PointSet; }

  /// Levenberg-Marquardt unless set. The optimizer works relative to the centre of mass, so its own position is not the
  /// result.
  itkSetObjectMacro(Optimizer, OptimizerType);
  itkGetModifiableObjectMacro(Optimizer, OptimizerType);

  /// Has no bearing on a fit: `Initialize` replaces them with its own estimate.
  virtual void SetInitialTransformParameters(const ParametersType& parameters);
  itkGetConstReferenceMacro(InitialTransformParameters, ParametersType);
  /// Empty before the first fit.
  itkGetConstReferenceMacro(LastTransformParameters, ParametersType);

  /// Sets up the metric and the optimizer. Throws without points.
  void Initialize();
  /// Initializes and fits. Throws with fewer than six points, with one that is not finite, with points that fix no
  /// circle (fewer than three distinct, or all on one line), or when the optimizer fails. The last parameters then say
  /// how far the optimizer got; when it did not run, their radius is NaN, and so are the statistics' distances.
  void StartRegistration();

  /// The distance of a point from the fitted circle; NaN before a fit. `transformed` gets the point in the circle's
  /// frame.
  double GetTransformedPoint(const PointType& point, PointType& transformed) const;
  /// Also writes the statistics to standard output. Does nothing before a fit.
  void ComputeFittingStatistics(FittingStatistics& statistics) const;
  /// To a file and to standard output. A file that cannot be written is reported on standard error.
  static void WriteFittingStatistics(const FittingStatistics& statistics, const std::string& dataFileName,
                                     const std::string& statisticsFileName);

protected:
  PointSetToCircleFitting() = default;

  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  bool HasFit() const { return m_Metric && !m_LastTransformParameters.empty(); }
  /// The best position that the optimizer finds for points around the origin.
  ParametersType OptimizeCentered(const PointListType& points);

  PointListType m_PointSet;
  unsigned int m_InvalidData = 0;
  MetricType::Pointer m_Metric;
  OptimizerType::Pointer m_Optimizer;
  ParametersType m_InitialTransformParameters;
  ParametersType m_LastTransformParameters;
};

} // namespace itk
