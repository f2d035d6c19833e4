#include "cardiac/bullseye/BullsEyeSegment.h"

#include "platform/common/Error.h"
#include "platform/common/Finite.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <utility>

namespace vesk
{
namespace
{

/// Lets the innermost circle count although rounding has put it below the inner radius.
constexpr double kRadiusTolerance = 0.025;

double CalculateXFromPolar(double radius, double degrees)
{
  return radius * std::cos(degrees / 180.0 * std::numbers::pi);
}

double CalculateYFromPolar(double radius, double degrees)
{
  return radius * std::sin(degrees / 180.0 * std::numbers::pi);
}

std::vector<double> AnglesOfArc(double start, double end)
{
  std::vector<double> angles;
  double angle = start;
  if (start > end)
  {
    for (; angle < kFullTurnDegrees; ++angle)
      angles.push_back(angle);
    angle = 0.0;
  }
  for (; angle <= end; ++angle)
    angles.push_back(angle);
  return angles;
}

/// Outermost first. The circles come in pairs one band apart, as long as a standard segment has a pair left.
std::vector<double> RadiiOfCircles(double outer, double inner, double band)
{
  std::vector<double> radii;
  for (double radius = outer; radius >= inner - kRadiusTolerance; radius -= 2.0 * band)
  {
    radii.push_back(radius);
    if (std::ssize(radii) < BullsEyeSegment::kCircles)
      radii.push_back(radius - band);
  }
  return radii;
}

/// For each radius, one point at each angle.
vtkSmartPointer<vtkPoints> PolarGrid(const std::vector<double>& radii, const std::vector<double>& angles)
{
  const auto points = vtkSmartPointer<vtkPoints>::New();
  for (const double radius : radii)
    for (const double angle : angles)
      points->InsertNextPoint(CalculateXFromPolar(radius, angle), CalculateYFromPolar(radius, angle), 0.0);
  return points;
}

vtkSmartPointer<vtkCellArray> StripsBetweenCircles(int circles, int pointsPerCircle)
{
  const auto strips = vtkSmartPointer<vtkCellArray>::New();
  for (int inner = 1; inner < circles; ++inner)
  {
    strips->InsertNextCell(2 * pointsPerCircle);
    for (int point = 0; point < pointsPerCircle; ++point)
    {
      strips->InsertCellPoint((inner - 1) * pointsPerCircle + point);
      strips->InsertCellPoint(inner * pointsPerCircle + point);
    }
  }
  return strips;
}

void SetPolyLine(vtkPolyData& polyData, vtkPoints* points)
{
  const auto line = vtkSmartPointer<vtkCellArray>::New();
  line->InsertNextCell(static_cast<int>(points->GetNumberOfPoints()));
  for (vtkIdType point = 0; point < points->GetNumberOfPoints(); ++point)
    line->InsertCellPoint(point);
  polyData.SetPoints(points);
  polyData.SetLines(line);
}

} // namespace

BullsEyeSegment::BullsEyeSegment()
  : m_SegmentPolyData(vtkSmartPointer<vtkPolyData>::New()), m_TopLinePolyData(vtkSmartPointer<vtkPolyData>::New()),
    m_LeftLinePolyData(vtkSmartPointer<vtkPolyData>::New())
{}

BullsEyeSegment::~BullsEyeSegment() = default;

void BullsEyeSegment::SetSetters(double startDegree, double endDegree, double radius, double width, double resolution,
                                 SegmentGroup group, AnzahlDegrees steps)
{
  if (const double band = (radius - width) / resolution; !(IsPositiveAndFinite(band) && radius > width))
    VESK_THROW("There are no " << resolution << " bands between the radii " << radius << " and " << width);
  const double degrees = endDegree - startDegree + (startDegree > endDegree ? kFullTurnDegrees : 0.0);
  if (std::floor(degrees) != static_cast<int>(steps))
    VESK_THROW("The arc from " << startDegree << " to " << endDegree << " does not span " << static_cast<int>(steps)
                               << " degrees");

  m_StartDegree = startDegree;
  m_EndDegree = endDegree;
  m_Radius = radius;
  m_Width = width;
  m_Resolution = resolution;
  m_SegmentGroup = group;
  Initialise();
}

void BullsEyeSegment::Initialise()
{
  const auto angles = AnglesOfArc(m_StartDegree, m_EndDegree);
  const auto radii = RadiiOfCircles(m_Radius, m_Width, (m_Radius - m_Width) / m_Resolution);
  m_SegmentPolyData->SetPoints(PolarGrid(radii, angles));
  m_SegmentPolyData->SetStrips(StripsBetweenCircles(static_cast<int>(radii.size()), static_cast<int>(angles.size())));
  SetPolyLine(*m_TopLinePolyData, PolarGrid({m_Radius}, angles));
  SetPolyLine(*m_LeftLinePolyData, PolarGrid(radii, {m_StartDegree}));

  const double midAngle = (m_StartDegree + m_EndDegree - (m_StartDegree > m_EndDegree ? kFullTurnDegrees : 0.0)) / 2.0;
  const double midRadius = (m_Radius + m_Width) / 2.0;
  m_SegmentCenter = MakePoint(CalculateXFromPolar(midRadius, midAngle), CalculateYFromPolar(midRadius, midAngle), 0.0);

  m_TimeStepScalars.clear();
  m_CurrentTimeStep = 0;
  SetSegmentScalars(GetSegmentScalars(0), 0);
}

void BullsEyeSegment::SetSegmentGroup(SegmentGroup group)
{
  if (std::exchange(m_SegmentGroup, group) != group)
    Modified();
}

vtkPolyData* BullsEyeSegment::GetSegmentPolyData() const
{
  return m_SegmentPolyData;
}

vtkPoints* BullsEyeSegment::GetCirclePoints() const
{
  return m_SegmentPolyData->GetPoints();
}

vtkCellArray* BullsEyeSegment::GetTriangleCells() const
{
  return m_SegmentPolyData->GetStrips();
}

vtkPolyData* BullsEyeSegment::GetTopLinePolyData() const
{
  return m_TopLinePolyData;
}

vtkPoints* BullsEyeSegment::GetTopLimitPoints() const
{
  return m_TopLinePolyData->GetPoints();
}

vtkPolyData* BullsEyeSegment::GetLeftLinePolyData() const
{
  return m_LeftLinePolyData;
}

vtkPoints* BullsEyeSegment::GetLeftLimitPoints() const
{
  return m_LeftLinePolyData->GetPoints();
}

vtkDataArray* BullsEyeSegment::GetSegmentScalars(unsigned int timeStep)
{
  auto& scalars = ScalarsSlot(timeStep);
  if (!scalars)
  {
    scalars = vtkSmartPointer<vtkDoubleArray>::New();
    scalars->SetNumberOfTuples(m_SegmentPolyData->GetNumberOfPoints());
    scalars->Fill(GetDefaultValue());
  }
  return scalars;
}

void BullsEyeSegment::SetSegmentScalars(vtkDataArray* scalars, unsigned int timeStep)
{
  ScalarsSlot(timeStep) = scalars;
  if (timeStep == m_CurrentTimeStep)
    ShowSegmentScalars(timeStep);
  Modified();
}

vtkSmartPointer<vtkDataArray>& BullsEyeSegment::ScalarsSlot(std::size_t timeStep)
{
  if (timeStep >= m_TimeStepScalars.size())
    m_TimeStepScalars.resize(timeStep + 1);
  return m_TimeStepScalars[timeStep];
}

void BullsEyeSegment::ShowSegmentScalars(unsigned int timeStep)
{
  m_CurrentTimeStep = timeStep;
  if (vtkDataArray* scalars =
        m_TimeStepScalars.empty() ? nullptr : m_TimeStepScalars[timeStep % GetNumberOfTimeSteps()])
    m_SegmentPolyData->GetPointData()->SetScalars(scalars);
  else
    std::cerr << "No scalars for timeStep " << timeStep << " found!" << std::endl;
}

double BullsEyeSegment::GetMinimum() const
{
  vtkDataArray* scalars = m_SegmentPolyData->GetPointData()->GetScalars();
  return scalars ? scalars->GetRange(0)[0] : GetDefaultValue();
}

double BullsEyeSegment::GetMaximum() const
{
  vtkDataArray* scalars = m_SegmentPolyData->GetPointData()->GetScalars();
  return scalars ? scalars->GetRange(0)[1] : GetDefaultValue();
}

void BullsEyeSegment::InsertCirclePointValue(double value, double height, double angle)
{
  m_Samples.push_back({value, height, angle});
}

void BullsEyeSegment::GetRange(double range[2]) const
{
  range[0] = std::numeric_limits<double>::max();
  range[1] = std::numeric_limits<double>::lowest();
  for (const Sample& sample : m_Samples)
  {
    range[0] = std::min(range[0], sample.value);
    range[1] = std::max(range[1], sample.value);
  }
}

double BullsEyeSegment::GetMean() const
{
  unsigned int count = 0;
  double sum = 0.0;
  UpdateMeanCalculation(count, sum);
  return sum / count;
}

double BullsEyeSegment::GetVariance() const
{
  unsigned int count = 0;
  double sum = 0.0;
  UpdateVarianceCalculation(count, sum, GetMean());
  return count == 0 ? 0.0 : sum / (count - 1);
}

double BullsEyeSegment::GetStandardDeviation() const
{
  return std::sqrt(GetVariance());
}

void BullsEyeSegment::UpdateMeanCalculation(unsigned int& count, double& sum) const
{
  for (const Sample& sample : m_Samples)
    sum += sample.value;
  count += static_cast<unsigned int>(m_Samples.size());
}

void BullsEyeSegment::UpdateVarianceCalculation(unsigned int& count, double& sum, double mean) const
{
  for (const Sample& sample : m_Samples)
    sum += (sample.value - mean) * (sample.value - mean);
  count += static_cast<unsigned int>(m_Samples.size());
}

bool compareBullsEyeSegments(const BullsEyeSegment::Pointer& a, const BullsEyeSegment::Pointer& b)
{
  return a->GetStartDegree() < b->GetStartDegree();
}

} // namespace vesk
