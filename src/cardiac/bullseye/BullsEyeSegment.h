#pragma once

#include "platform/data/BaseData.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkCellArray;
class vtkDataArray;
class vtkPoints;
class vtkPolyData;

namespace vesk
{

inline constexpr int kFullTurnDegrees = 360;

enum class SegmentGroup
{
  Basal = 0, ///< the outer ring
  Mid = 1,
  Apical = 2,
  Apex = 3 ///< the centre disc
};

/// The number of one-degree steps across a segment's arc.
enum class AnzahlDegrees
{
  Sixth = 60,
  Quarter = 90,
  Whole = kFullTurnDegrees
};

/// One segment of a bull's-eye plot: its shape in the plane z = 0, a value for each of its points and time steps, and
/// the samples that were measured in it.
///
/// The points lie on concentric circles, the outermost first, one for each whole degree from the start of the arc to
/// its end. Angles run counter-clockwise from the x axis. An arc whose start is above its end passes through 0.
class BullsEyeSegment : public BaseData
{
public:
  VESK_CLASS(BullsEyeSegment, BaseData);
  VESK_NEW();

  /// The circles of a segment of the standard resolution 10.
  static constexpr int kCircles = 11;

  /// Builds the shape, with the default value at every point of time step 0. `radius` is the outer radius, `width` the
  /// inner one, and `resolution` the number of bands between them. Throws when those bands would have no thickness, or
  /// the arc does not have `steps` degrees.
  void SetSetters(double startDegree, double endDegree, double radius, double width, double resolution,
                  SegmentGroup group, AnzahlDegrees steps);

  /// The single setters do not rebuild the shape.
  itkSetMacro(StartDegree, double);
  itkGetConstMacro(StartDegree, double);
  itkSetMacro(EndDegree, double);
  itkGetConstMacro(EndDegree, double);
  itkSetMacro(Radius, double);
  itkGetConstMacro(Radius, double);
  itkSetMacro(Width, double);
  itkGetConstMacro(Width, double);
  itkSetMacro(Resolution, double);
  itkGetConstMacro(Resolution, double);
  virtual void SetSegmentGroup(SegmentGroup group);
  itkGetConstMacro(SegmentGroup, SegmentGroup);
  /// The value of a point without data.
  virtual double GetDefaultValue() const { return 0.0; }

  /// Triangle strips between the circles, with the scalars of the time step that is shown.
  virtual vtkPolyData* GetSegmentPolyData() const;
  virtual vtkPoints* GetCirclePoints() const;
  virtual vtkCellArray* GetTriangleCells() const;
  /// The outermost circle.
  virtual vtkPolyData* GetTopLinePolyData() const;
  virtual vtkPoints* GetTopLimitPoints() const;
  /// The radial edge at the start of the arc.
  virtual vtkPolyData* GetLeftLinePolyData() const;
  virtual vtkPoints* GetLeftLimitPoints() const;
  itkGetConstMacro(SegmentCenter, Point3D);

  /// One value for each point. A time step that has none yet gets default values.
  vtkDataArray* GetSegmentScalars(unsigned int timeStep);
  void SetSegmentScalars(vtkDataArray* scalars, unsigned int timeStep);
  /// Takes the step modulo the number of steps. One without scalars is reported on standard error, and the earlier
  /// ones stay.
  void ShowSegmentScalars(unsigned int timeStep);
  unsigned int GetNumberOfTimeSteps() const { return static_cast<unsigned int>(m_TimeStepScalars.size()); }
  /// Of the scalars that are shown.
  double GetMinimum() const;
  double GetMaximum() const;

  /// Appends a sample. Samples belong to no time step, and are never removed.
  void InsertCirclePointValue(double value, double height, double angle);
  vtkIdType GetNumberOfValues() const { return std::ssize(m_Samples); }
  double GetValue(vtkIdType sample) const { return m_Samples.at(sample).value; }
  double GetHeight(vtkIdType sample) const { return m_Samples.at(sample).height; }
  double GetAngle(vtkIdType sample) const { return m_Samples.at(sample).angle; }

  /// The lowest and the highest sample. Without samples, the highest and the lowest double.
  void GetRange(double range[2]) const;
  /// NaN without samples.
  double GetMean() const;
  /// 0 without samples, and NaN for one.
  double GetVariance() const;
  double GetStandardDeviation() const;
  /// These add this segment's samples to statistics over several segments.
  void UpdateMeanCalculation(unsigned int& count, double& sum) const;
  void UpdateVarianceCalculation(unsigned int& count, double& sum, double mean) const;

protected:
  BullsEyeSegment();
  ~BullsEyeSegment() override;

private:
  struct Sample
  {
    double value, height, angle;
  };

  void Initialise();
  vtkSmartPointer<vtkDataArray>& ScalarsSlot(std::size_t timeStep);

  double m_StartDegree = 0.0;
  double m_EndDegree = 0.0;
  double m_Radius = 0.0;
  double m_Width = 0.0;
  double m_Resolution = 0.0;
  SegmentGroup m_SegmentGroup = SegmentGroup::Basal;

  vtkSmartPointer<vtkPolyData> m_SegmentPolyData;
  vtkSmartPointer<vtkPolyData> m_TopLinePolyData;
  vtkSmartPointer<vtkPolyData> m_LeftLinePolyData;
  Point3D m_SegmentCenter{0.0};

  std::vector<vtkSmartPointer<vtkDataArray>> m_TimeStepScalars;
  unsigned int m_CurrentTimeStep = 0;
  std::vector<Sample> m_Samples;
};

/// Orders segments by the start of their arcs.
bool compareBullsEyeSegments(const BullsEyeSegment::Pointer& a, const BullsEyeSegment::Pointer& b);

} // namespace vesk
