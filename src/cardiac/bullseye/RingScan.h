#pragma once

#include "cardiac/bullseye/BullsEye.h"

#include <vtkNew.h>

class vtkCutter;
class vtkPlane;
class vtkStripper;

namespace vesk
{

class TraceFile;

/// World millimetres.
struct VentricleAxis
{
  Point3D base;
  Point3D apex;
  Vector3D towardsMyoPoint; ///< at right angles to the axis; this side is drawn at 180 degrees
};

/// Carries the point scalars of a ventricle's surface into the rings of a bull's-eye.
///
/// 33 evenly spaced planes cut the surface across its long axis, from 5 % of the way from the base to the apex on. Each
/// cut fills one circle: a cut point goes to the nearest whole degree, and the degrees in between are interpolated. A
/// degree on the boundary of two segments counts in both.
class RingScan
{
public:
  static constexpr int kRings = 3;

  RingScan(vtkPolyData* surface, const VentricleAxis& axis, unsigned int timeStep, TraceFile& trace);
  ~RingScan();

  /// Replaces the time step's scalars in the segments of ring 0, 1 or 2, and adds to their samples. A circle whose
  /// plane misses the surface gets the default value. Returns the contour of the ring's outermost circle.
  vtkSmartPointer<vtkPolyData> FillRing(int ring, const BullsEye::SegmentVector& segments);

private:
  struct Sample;
  struct Target;

  struct Circle
  {
    int number; ///< within its ring, from the outside
    int height; ///< from 33 at the base down to 1
    Point3D center;
  };

  Circle CircleAt(int ring, int number) const;
  vtkPolyData* Cut(const Circle& circle);
  std::vector<Sample> SampleCut(vtkPolyData& cut, const Circle& circle) const;
  void WriteMeasured(const std::vector<Sample>& samples, const Circle& circle, std::vector<Target>& targets) const;
  void FillGaps(const std::vector<Sample>& samples, const Circle& circle, std::vector<Target>& targets) const;
  void ResetUnwritten(int ring, const Target& target) const;
  static double ValueBetween(const std::vector<Sample>& samples, int degree);

  unsigned int m_TimeStep;
  TraceFile& m_Trace;
  Point3D m_FirstCenter;
  Vector3D m_CutStep;
  Vector3D m_ZeroDegrees;
  Vector3D m_NinetyDegrees;
  vtkNew<vtkPlane> m_Plane;
  vtkNew<vtkCutter> m_Cutter;
  vtkNew<vtkStripper> m_Stripper;
};

} // namespace vesk
