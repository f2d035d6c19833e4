#include "cardiac/bullseye/RingScan.h"

#include "cardiac/bullseye/TraceFile.h"
#include "platform/common/Angles.h"
#include "platform/common/Error.h"

#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

namespace vesk
{
namespace
{

constexpr int kCuts = RingScan::kRings * BullsEyeSegment::kCircles;

/// The part of the long axis that is scanned, as shares of the way from the base to the apex.
constexpr double kScanStart = 0.05;
constexpr double kScanEnd = 0.95;

/// Nearer to the axis than this, rounding alone would decide a point's angle.
constexpr double kOnAxisMM = 1e-4;

int RoundDegreeValue(double degrees)
{
  return static_cast<int>(degrees + 0.5);
}

/// Linear, between the values at the degrees a and b. An `a` above `b` counts as lying one turn earlier.
double InterpolateValue(int degree, int a, double valueAtA, int b, double valueAtB)
{
  const int start = a > b ? a - kFullTurnDegrees : a;
  return std::lerp(valueAtA, valueAtB, static_cast<double>(degree - start) / (b - start));
}

/// Where a whole degree lies on one circle of a segment.
struct ArcPosition
{
  int first, last; ///< the degrees of the arc, or of the half of it on this side of 0
  int offset;      ///< id of the circle's first point
  int point;
};

std::optional<ArcPosition> Locate(const BullsEyeSegment& segment, int degree, int circle)
{
  const auto start = static_cast<int>(segment.GetStartDegree());
  const auto end = static_cast<int>(segment.GetEndDegree());
  const bool wraps = start > end;
  const bool isPastZero = wraps && degree <= end;

  const int first = isPastZero ? 0 : start;
  const int last = wraps && !isPastZero ? kFullTurnDegrees : end;
  if (degree < first || degree > last)
    return std::nullopt;

  const int pointsPerCircle = end - start + (wraps ? kFullTurnDegrees : 0) + 1;
  const int offset = circle * pointsPerCircle;
  return ArcPosition{first, last, offset, offset + degree - start + (isPastZero ? kFullTurnDegrees : 0)};
}

Vector3D Normalized(const Vector3D& vector)
{
  return vector / vector.GetNorm();
}

} // namespace

struct RingScan::Sample
{
  double angle; ///< degrees, 0 to 360
  double value;

  int Degree() const { return RoundDegreeValue(angle); }
};

/// A segment that is being filled. Any value can be a measured one, so the scalars cannot tell what has been written.
struct RingScan::Target
{
  BullsEyeSegment& segment;
  vtkDataArray& scalars;
  std::vector<bool> written;

  void Write(int point, double value, const Circle& circle, int degree)
  {
    written.at(point) = true;
    scalars.SetComponent(point, 0, value);
    segment.InsertCirclePointValue(value, circle.height, degree);
  }
};

RingScan::RingScan(vtkPolyData* surface, const VentricleAxis& axis, unsigned int timeStep, TraceFile& trace)
  : m_TimeStep(timeStep), m_Trace(trace)
{
  const Vector3D longAxis = axis.base - axis.apex;
  const Point3D end = axis.base - longAxis * kScanEnd;
  m_FirstCenter = axis.base - longAxis * kScanStart;
  m_CutStep = (end - m_FirstCenter) / kCuts;
  m_ZeroDegrees = Normalized(-axis.towardsMyoPoint);
  m_NinetyDegrees = Normalized(itk::CrossProduct(longAxis, m_ZeroDegrees));

  m_Trace.Line("longAxis: ", longAxis);
  m_Trace.Line("startPoint: ", m_FirstCenter);
  m_Trace.Line("endPoint: ", end);
  m_Trace.Line("length: ", end.EuclideanDistanceTo(m_FirstCenter));
  m_Trace.Line("Zero Degree Vector: ", m_ZeroDegrees);
  m_Trace.Line("YVector: ", m_NinetyDegrees);

  m_Plane->SetNormal(longAxis.GetDataPointer());
  m_Cutter->SetInputData(surface);
  m_Cutter->SetCutFunction(m_Plane);
  m_Cutter->GenerateCutScalarsOff();
  m_Stripper->SetInputConnection(m_Cutter->GetOutputPort());
}

RingScan::~RingScan() = default;

vtkSmartPointer<vtkPolyData> RingScan::FillRing(int ring, const BullsEye::SegmentVector& segments)
{
  m_Trace.Line("** Ring Start:", ring);
  m_Trace.Line("Segmente: ", segments.size());
  std::vector<Target> targets;
  for (const auto& segment : segments)
  {
    m_Trace.Line("Segment: ", segment->GetStartDegree(), " - ", segment->GetEndDegree(), ", ",
                 static_cast<int>(segment->GetSegmentGroup()));
    const vtkIdType points = segment->GetSegmentPolyData()->GetNumberOfPoints();
    vtkDataArray* scalars = segment->GetSegmentScalars(m_TimeStep);
    scalars->SetNumberOfTuples(points);
    targets.push_back({*segment, *scalars, std::vector<bool>(points)});
  }

  const auto contour = vtkSmartPointer<vtkPolyData>::New();
  for (int number = 0; number < BullsEyeSegment::kCircles; ++number)
  {
    const Circle circle = CircleAt(ring, number);
    vtkPolyData* cut = Cut(circle);
    if (number == 0)
      contour->DeepCopy(cut);
    if (const auto samples = SampleCut(*cut, circle); !samples.empty())
    {
      WriteMeasured(samples, circle, targets);
      FillGaps(samples, circle, targets);
    }
  }

  for (const Target& target : targets)
  {
    ResetUnwritten(ring, target);
    target.scalars.Modified();
  }
  return contour;
}

RingScan::Circle RingScan::CircleAt(int ring, int number) const
{
  const int cut = ring * BullsEyeSegment::kCircles + number;
  return {.number = number, .height = kCuts - cut, .center = m_FirstCenter + m_CutStep * cut};
}

vtkPolyData* RingScan::Cut(const Circle& circle)
{
  m_Trace.Line("PointOfAxis: [", circle.center[0], ',', circle.center[1], ',', circle.center[2], "] : ", circle.number,
               ", circleHeight=[", circle.height, ']');
  m_Plane->SetOrigin(circle.center.GetDataPointer());
  m_Stripper->Update();
  return m_Stripper->GetOutput();
}

std::vector<RingScan::Sample> RingScan::SampleCut(vtkPolyData& cut, const Circle& circle) const
{
  m_Trace.Line("Anzahlpunkte:", cut.GetNumberOfPoints());
  if (cut.GetNumberOfPoints() == 0)
    return {};
  vtkDataArray* scalars = cut.GetPointData()->GetScalars();
  if (!scalars)
  {
    std::cerr << "circlePointScalars ist null!" << std::endl;
    return {};
  }

  std::vector<Sample> samples;
  for (vtkIdType id = 0; id < cut.GetNumberOfPoints(); ++id)
  {
    const Point3D point(cut.GetPoint(id));
    const double x = (point - circle.center) * m_ZeroDegrees;
    const double y = (point - circle.center) * m_NinetyDegrees;
    if (!(std::hypot(x, y) > kOnAxisMM))
      continue;
    const double angle = std::atan2(y, x) * kDegreesPerRadian;
    samples.push_back({angle < 0.0 ? angle + kFullTurnDegrees : angle, scalars->GetComponent(id, 0)});
    m_Trace.Line("Winkel: [", point, "]=[", samples.back().angle, ']');
  }
  if (samples.empty())
    VESK_THROW_FROM("SurfaceToBullsEyeFilter", "angleDataMap hat keine Elemente!");

  std::ranges::stable_sort(samples, {}, &Sample::angle);
  return samples;
}

void RingScan::WriteMeasured(const std::vector<Sample>& samples, const Circle& circle,
                             std::vector<Target>& targets) const
{
  for (const Sample& sample : samples)
  {
    m_Trace.Line("Winkel: ", sample.Degree(), ", ", sample.value);
    for (Target& target : targets)
      if (const auto at = Locate(target.segment, sample.Degree(), circle.number))
      {
        target.Write(at->point, sample.value, circle, sample.Degree());
        m_Trace.Line("Segment: [start:", at->first, ",end:", at->last, ", Punkte: ", target.written.size(),
                     "], Punkt: [", at->point, '=', sample.value, ", Offset=", at->offset, "], TimeStep=", m_TimeStep);
      }
  }
}

void RingScan::FillGaps(const std::vector<Sample>& samples, const Circle& circle, std::vector<Target>& targets) const
{
  for (int degree = 0; degree <= kFullTurnDegrees; ++degree)
    for (Target& target : targets)
    {
      const auto at = Locate(target.segment, degree, circle.number);
      if (!at)
        continue;
      if (target.written.at(at->point))
      {
        m_Trace.Line("No interpolation for ", degree, ", Value=", target.scalars.GetComponent(at->point, 0));
        continue;
      }

      const double value = ValueBetween(samples, degree);
      target.Write(at->point, value, circle, degree);
      m_Trace.Line("Interpolation for ", degree, '=', value, ", SegmentAngle=", at->point, ", Offset=", at->offset,
                   ", TimeStep=", m_TimeStep);
    }
}

double RingScan::ValueBetween(const std::vector<Sample>& samples, int degree)
{
  const Sample& first = samples.front();
  const Sample& last = samples.back();
  if (first.Degree() == last.Degree())
    return first.value;

  // Before the first sample and after the last, the gap runs through 0 degrees.
  const auto next = std::ranges::upper_bound(samples, degree, {}, &Sample::Degree);
  const Sample& before = next == samples.begin() ? last : *(next - 1);
  const Sample& after = next == samples.end() ? first : *next;
  return InterpolateValue(next == samples.end() ? degree - kFullTurnDegrees : degree, before.Degree(), before.value,
                          after.Degree(), after.value);
}

void RingScan::ResetUnwritten(int ring, const Target& target) const
{
  for (vtkIdType point = 0; point < std::ssize(target.written); ++point)
  {
    if (target.written[point])
      continue;
    target.scalars.SetComponent(point, 0, target.segment.GetDefaultValue());
    m_Trace.Line("*** Keine Werte gefunden! Ring=", ring, ", Segment=[", target.segment.GetStartDegree(), '-',
                 target.segment.GetEndDegree(), "], ID=", point, ", TimeStep=", m_TimeStep);
  }
}

} // namespace vesk
