#include "cardiac/bullseye/BullsEye.h"

#include <algorithm>
#include <limits>

namespace vesk
{
namespace
{

/// The segments of a ring follow each other counter-clockwise.
struct Ring
{
  SegmentGroup group;
  double outerRadius, innerRadius;
  int firstDegree;
  AnzahlDegrees segmentDegrees;
};

constexpr Ring kRings[] = {
  {SegmentGroup::Basal, 1.0, 0.75, 60, AnzahlDegrees::Sixth},
  {SegmentGroup::Mid, 0.75, 0.5, 60, AnzahlDegrees::Sixth},
  {SegmentGroup::Apical, 0.5, 0.25, 45, AnzahlDegrees::Quarter},
  {SegmentGroup::Apex, 0.25, 0.0, 0, AnzahlDegrees::Whole},
};

constexpr double kBandsPerRing = BullsEyeSegment::kCircles - 1;

} // namespace

void BullsEye::Initialise()
{
  m_Segments.clear();
  m_Surfaces.clear();
  for (const Ring& ring : kRings)
  {
    const int span = static_cast<int>(ring.segmentDegrees);
    for (int turned = 0; turned < kFullTurnDegrees; turned += span)
    {
      const int start = (ring.firstDegree + turned) % kFullTurnDegrees;
      const int end = start + span > kFullTurnDegrees ? start + span - kFullTurnDegrees : start + span;
      const auto& segment = m_Segments.emplace_back(BullsEyeSegment::New());
      segment->SetSetters(start, end, ring.outerRadius, ring.innerRadius, kBandsPerRing, ring.group,
                          ring.segmentDegrees);
      m_Surfaces.emplace_back(Surface::New())->SetVtkPolyData(segment->GetSegmentPolyData());
    }
  }
}

BullsEye::SegmentVector BullsEye::GetSegmentsOfGroup(SegmentGroup group) const
{
  SegmentVector segments = m_Segments;
  std::erase_if(segments, [&](const auto& segment) { return segment->GetSegmentGroup() != group; });
  return segments;
}

unsigned int BullsEye::GetNumberOfTimeSteps() const
{
  unsigned int timeSteps = 0;
  for (const auto& segment : m_Segments)
    timeSteps = std::max(timeSteps, segment->GetNumberOfTimeSteps());
  return timeSteps;
}

void BullsEye::ShowTimeStep(unsigned int timeStep)
{
  for (const auto& segment : m_Segments)
    segment->ShowSegmentScalars(timeStep);
}

double BullsEye::GetGlobalMinimum()
{
  CalculateStatistics();
  return m_GlobalMinimum;
}

double BullsEye::GetGlobalMaximum()
{
  CalculateStatistics();
  return m_GlobalMaximum;
}

void BullsEye::CalculateStatistics()
{
  m_GlobalMinimum = std::numeric_limits<double>::max();
  m_GlobalMaximum = std::numeric_limits<double>::lowest();
  for (const auto& segment : m_Segments)
  {
    double range[2];
    segment->GetRange(range);
    m_GlobalMinimum = std::min(m_GlobalMinimum, range[0]);
    m_GlobalMaximum = std::max(m_GlobalMaximum, range[1]);
  }
}

} // namespace vesk
