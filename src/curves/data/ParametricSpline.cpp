#include "curves/data/ParametricSpline.h"

#include "platform/common/Error.h"

#include <vtkCardinalSpline.h>

#include <ranges>

namespace vesk
{
namespace
{

constexpr int kLeastPoints = 3;

/// A closed curve runs on for this many points at either end, so that it crosses its seam smoothly.
constexpr int kWrappedKnots = 3;

} // namespace

ParametricSpline::ParametricSpline() : m_PointSet(PointSet::New())
{
  Follow(*m_PointSet);
}

ParametricSpline::~ParametricSpline() = default;

void ParametricSpline::SetPointSet(PointSet* points)
{
  if (!points)
    VESK_THROW("A spline needs a point set.");
  Follow(*points);
  m_PointSet = points;
  GenerateSplines();
}

void ParametricSpline::Initialize(int timeSteps)
{
  const unsigned steps = std::max(timeSteps, 1);
  m_PointSet->Expand(steps);
  InitializeTimeSlicedGeometry(steps);
}

void ParametricSpline::Clear()
{
  Superclass::Clear();
  SetPointSet(PointSet::New());
}

bool ParametricSpline::IsValidCurve(unsigned timeStep) const
{
  // Points that all coincide give a single knot, which is no spline.
  return m_PointSet->GetSize(timeStep) >= kLeastPoints && timeStep < m_Steps.size() &&
         m_Steps[timeStep].splines[0]->GetNumberOfPoints() > 1;
}

CurvePoint ParametricSpline::Evaluate(float parameter, unsigned timeStep) const
{
  const auto& [x, y, z] = GetStep(timeStep).splines;
  return MakePoint(x->Evaluate(parameter), y->Evaluate(parameter), z->Evaluate(parameter));
}

void ParametricSpline::GenerateSplines()
{
  m_Steps.resize(m_PointSet->GetTimeSteps());
  for (unsigned t = 0; t < m_Steps.size(); ++t)
  {
    const auto points = m_PointSet->GetPoints(t) | std::views::values;
    m_Steps[t].PassThrough(std::vector(points.begin(), points.end()), IsClosed());
  }
  Modified();
}

void ParametricSpline::Step::PassThrough(const std::vector<CurvePoint>& points, bool closed)
{
  std::ranges::generate(splines, [] { return vtkSmartPointer<vtkCardinalSpline>::New(); });
  const int count = points.size();
  if (count < kLeastPoints)
    return;

  const int wrapped = closed ? kWrappedKnots : 0;
  const int lastOfRange = closed ? count : count - 1;
  const auto at = [&](int k) { return points[(k + count) % count]; };
  float length = 0;
  for (int k = -wrapped; k < count + wrapped; ++k)
  {
    if (k == 0)
      rangeMin = length;
    if (k == lastOfRange)
      rangeMax = length;
    for (unsigned axis = 0; axis < PointDimension; ++axis)
      splines[axis]->AddPoint(length, at(k)[axis]);
    length += at(k).EuclideanDistanceTo(at(k + 1));
  }
}

const ParametricSpline::Step& ParametricSpline::GetStep(unsigned timeStep) const
{
  if (timeStep >= m_Steps.size())
    VESK_THROW("There is no spline for time step " << timeStep << ".");
  return m_Steps[timeStep];
}

} // namespace vesk
