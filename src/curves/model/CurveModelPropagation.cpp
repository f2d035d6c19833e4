// How a curve model fills the time steps between those that the user has defined.

#include "curves/model/CurveModel.h"
#include "curves/model/SegmentTrees.h"

#include <complex>
#include <iostream>

namespace vesk
{
namespace
{

/// Calls `fill(previous, next, timeStep, fraction)` for every step of a cycle that lies between two of the given steps.
void ForEachStepBetween(const std::vector<unsigned>& given, unsigned cycle, const auto& fill)
{
  for (std::size_t i = 0; i < given.size(); ++i)
  {
    const unsigned previous = given[i], next = given[(i + 1) % given.size()];
    const unsigned gap = next > previous ? next - previous : next + cycle - previous;
    for (unsigned k = 1; k < gap; ++k)
      fill(previous, next, (previous + k) % cycle, static_cast<float>(k) / gap);
  }
}

/// A turn and a scaling about the origin, then a shift, all but the scaling in the x-y plane.
AffineTransform3D InPlaneSimilarity(double radians, double scale, const Vector3D& shift)
{
  const Matrix3D turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(0, 0, 1), radians).matrix;
  return {turn * scale, MakeVector(shift[0], shift[1], 0)};
}

/// Mixes the points of two models after each has been carried its share of the way towards the other.
class ModelBlend
{
public:
  ModelBlend(const Pose& frame, const CurveSegmentsContainer& a, const CurveSegmentsContainer& b, double fraction)
    : m_Fraction(fraction)
  {
    const AffineTransform3D toWorld{MatrixFromColumns(Widen(frame.axes[0]), Widen(frame.axes[1]), Widen(frame.axes[2])),
                                    Widen(frame.origin).GetVectorFromOrigin()};
    AffineTransform3D toLocal;
    if (toWorld.IsInvertible())
      toLocal = toWorld.GetInverse();
    else
      std::cerr << "Error in model interpolation: Transform not invertible!!\n";

    const auto anchorLine = [&](const CurveSegmentsContainer& model) {
      const Vector3D line = toLocal.TransformVector(Widen(model.GetAnchor1Point()) - Widen(model.GetAnchor0Point()));
      return std::complex(line[0], line[1]);
    };
    // As a quotient, the turn comes out as the shorter way round.
    const std::complex lineA = anchorLine(a), lineB = anchorLine(b);
    const std::complex change = lineA == 0.0 || lineB == 0.0 ? std::complex(1.0) : lineB / lineA;
    const double turn = change.imag() == 0 ? std::abs(std::arg(change)) : std::arg(change); // a half turn is +π
    const double scale = std::abs(change), rest = 1 - fraction;
    const Vector3D shift = toLocal.TransformVector(Widen(b.GetAnchor0Point()) - Widen(a.GetAnchor0Point()));

    m_Forward = toWorld * InPlaneSimilarity(fraction * turn, 1 + fraction * (scale - 1), shift * fraction) * toLocal;
    m_Backward = toWorld * InPlaneSimilarity(-rest * turn, 1 + rest * (1 / scale - 1), shift * -rest) * toLocal;
  }

  CurvePoint operator()(const CurvePoint& ofA, const CurvePoint& ofB) const
  {
    const Point3D from = m_Forward.TransformPoint(Widen(ofA)), to = m_Backward.TransformPoint(Widen(ofB));
    return from + (to - from) * m_Fraction;
  }

private:
  AffineTransform3D m_Forward;
  AffineTransform3D m_Backward;
  double m_Fraction;
};

} // namespace

void CurveModel::SetLocalCoordinateSystem(const CurvePoint& origin, const CurveVector& xAxis, const CurveVector& yAxis,
                                          const CurveVector& zAxis, unsigned timeStep)
{
  // The arguments may refer to another step's frame, which `Expand` moves.
  const Pose frame{origin, {xAxis, yAxis, zAxis}};
  Expand(timeStep + 1);
  Step& step = m_Steps.at(timeStep);
  step.frame = frame;
  step.hasFrame = step.frameIsUserDefined = true;
  CarryFramesAndModels();
}

void CurveModel::SetLocalCoordinateSystemToAuto(unsigned timeStep)
{
  Expand(timeStep + 1);
  m_Steps.at(timeStep).frameIsUserDefined = false;
  CarryFramesAndModels();
}

void CurveModel::CarryFramesAndModels()
{
  ComputePoseInterpolations();
  // The steps between user-defined models were interpolated in the frames that they had.
  ComputeModelInterpolations();
  RebuildCurves();
}

void CurveModel::ComputePoseInterpolations()
{
  ForEachStepBetween(StepsWith(&Step::frameIsUserDefined), m_Steps.size(),
                     [this](unsigned previous, unsigned next, unsigned timeStep, float fraction) {
                       m_Steps[timeStep].frame =
                         PoseInterpolationFilter::EvaluateScrew(m_Steps[previous].frame, m_Steps[next].frame, fraction);
                       m_Steps[timeStep].hasFrame = true;
                     });
}

void CurveModel::ComputeModelInterpolations()
{
  const std::vector<unsigned> given = StepsWith(&Step::modelIsUserDefined);
  if (given.size() < 2)
    return;
  ForEachStepBetween(given, m_Steps.size(),
                     [this](unsigned previous, unsigned next, unsigned timeStep, float fraction) {
                       ComputeModelInterpolation(previous, next, timeStep, fraction);
                       m_Steps[timeStep].hasModel = GetNumberOfPoints(timeStep) > 0;
                     });
}

void CurveModel::ComputeModelInterpolation(unsigned previous, unsigned next, unsigned timeStep, float fraction)
{
  const CurveSegmentsContainer* a = GetCurveSegmentsContainer(previous);
  const CurveSegmentsContainer* b = GetCurveSegmentsContainer(next);
  CurveSegmentsContainer* target = GetCurveSegmentsContainer(timeStep);
  const auto isUsable = [this](const CurveSegmentsContainer* model) {
    return model && model->HasAnchors() && HaveSameStructure(*model, *m_Template);
  };
  if (target && isUsable(a) && isUsable(b))
    BlendCurves(*m_Template, *a, *b, ModelBlend(m_Steps[timeStep].frame, *a, *b, fraction), *target);
}

std::vector<unsigned> CurveModel::StepsWith(bool Step::*flag) const
{
  std::vector<unsigned> steps;
  for (unsigned t = 0; t < m_Steps.size(); ++t)
    if (m_Steps[t].*flag)
      steps.push_back(t);
  return steps;
}

} // namespace vesk
