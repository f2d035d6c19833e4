#pragma once

#include "curves/data/ParametricCurve.h"

#include <vtkSmartPointer.h>

class vtkCardinalSpline;

namespace vesk
{

/// A cubic spline through the points of a point set, in the order of their ids. Its parameter is the length, in
/// millimetres, along the polygon of those points. The spline follows the edits of the set.
class ParametricSpline : public ParametricCurve
{
public:
  VESK_CLASS(ParametricSpline, ParametricCurve);
  VESK_NEW();

  /// Throws for null.
  void SetPointSet(PointSet* points);
  PointSet* GetPointSet() const { return m_PointSet; }

  /// Gives the curve that many time steps, and its point set at least that many.
  void Initialize(int timeSteps);
  using Superclass::Initialize;

  /// Starts again with a new, empty point set.
  void Clear() override;

  /// How many time steps the point set had when the splines were last made.
  unsigned GetNumberOfTimeSteps() const { return m_Steps.size(); }

  /// A curve needs three points.
  bool IsValidCurve(unsigned timeStep) const override;

  /// These throw for a step beyond `GetNumberOfTimeSteps`.
  CurvePoint Evaluate(float parameter, unsigned timeStep) const override;
  float GetRangeMin(unsigned timeStep) const override { return GetStep(timeStep).rangeMin; }
  float GetRangeMax(unsigned timeStep) const override { return GetStep(timeStep).rangeMax; }

protected:
  ParametricSpline();
  ~ParametricSpline() override;

  void OnPointsEdited() override { GenerateSplines(); }
  void GenerateSplines();

private:
  struct Step
  {
    std::array<vtkSmartPointer<vtkCardinalSpline>, 3> splines;
    float rangeMin = 0;
    float rangeMax = 0;

    void PassThrough(const std::vector<CurvePoint>& points, bool closed);
  };

  const Step& GetStep(unsigned timeStep) const;

  PointSet::Pointer m_PointSet;
  std::vector<Step> m_Steps;
};

} // namespace vesk
