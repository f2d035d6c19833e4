#include "curves/model/ValveCurveModels.h"

#include <span>

namespace vesk
{
namespace
{

using Position = std::array<float, 3>;

enum Role
{
  Splits,
  Supports
};

struct RingPoint
{
  std::string_view segment; ///< the child to take at each level, from the root down
  Role role;
  Position position;
};

// The rows' order gives the point ids, after the anchors 0 and 1.
constexpr RingPoint kMitralAnnulus[] = {
  {"0", Splits, {0.5f, 0.25f, -0.15f}},         {"00", Splits, {0.165f, 0.221f, -0.049f}},
  {"000", Supports, {0.045f, 0.145f, -0.015f}}, {"001", Supports, {0.325f, 0.245f, -0.12f}},
  {"01", Splits, {0.835f, 0.221f, -0.049f}},    {"010", Supports, {0.675f, 0.245f, -0.12f}},
  {"011", Supports, {0.955f, 0.145f, -0.015f}}, {"1", Splits, {0.5f, -0.55f, -0.15f}},
  {"10", Splits, {0.886f, -0.422f, -0.1f}},     {"100", Supports, {0.982f, -0.247f, -0.037f}},
  {"101", Supports, {0.717f, -0.53f, -0.13f}},  {"11", Splits, {0.114f, -0.422f, -0.1f}},
  {"110", Supports, {0.283f, -0.53f, -0.13f}},  {"111", Supports, {0.018f, -0.247f, -0.037f}},
};

constexpr RingPoint kSaddleRing[] = {
  {"0", Splits, {0.5f, 0.2f, -0.12f}},       {"1", Splits, {0.5f, -0.5f, -0.12f}},
  {"00", Supports, {0.1f, 0.15f, -0.05f}},   {"01", Supports, {0.9f, 0.15f, -0.05f}},
  {"10", Supports, {0.85f, -0.35f, -0.08f}}, {"11", Supports, {0.15f, -0.35f, -0.08f}},
};

CurveSegmentRoot& AddCurve(CurveSegmentsContainer& curves)
{
  return *curves.GetCurveSegmentRoot(curves.AddCurveSegmentRoot(CurveSegmentRoot::New()));
}

/// A closed curve whose two halves run between the anchors.
CurveSegmentRoot& AddRing(CurveSegmentsContainer& curves, std::span<const RingPoint> points)
{
  CurveSegmentRoot& ring = AddCurve(curves);
  ring.ClosedOn();
  ring.InsertSubPoint(0, MakePoint(0, 0, 0));
  ring.InsertSubPoint(1, MakePoint(1, 0, 0));
  for (const RingPoint& point : points)
  {
    CurveSegment* segment = &ring;
    for (const char child : point.segment)
      segment = segment->GetChildSegment(child - '0');
    if (point.role == Splits)
      segment->InsertSubPoint(0, CurvePoint(point.position));
    else
      segment->InsertSupportPoint(0, CurvePoint(point.position));
  }
  return ring;
}

/// An open curve with the label 0, whose end cannot be picked.
void AddLineToFixedEnd(CurveSegmentsContainer& curves, const Position& start, const Position& end)
{
  CurveSegmentRoot& line = AddCurve(curves);
  line.SetStartingPoint(CurvePoint(start));
  curves.SetInteractable(line.SetEndPoint(CurvePoint(end)), false);
  line.GetChildSegment(0)->SetCurveSegmentProperty(CurveSegmentProperty::New());
}

/// Divides the segment at the delimiters, and numbers the pieces from `firstLabel` up.
void Label(CurveSegment& segment, int firstLabel, const std::vector<float>& delimiters)
{
  const auto property = CurveSegmentProperty::New();
  property->SetNumberOfSegments(delimiters.size() + 1);
  for (unsigned i = 0; i < delimiters.size(); ++i)
    property->SetDelimiter(i, delimiters[i]);
  for (unsigned i = 0; i < property->GetNumberOfSegments(); ++i)
    property->GetChildSegmentProperty(i)->SetScalar(firstLabel + i);
  segment.SetCurveSegmentProperty(property);
}

} // namespace

MitralAnnulusCurveModel::MitralAnnulusCurveModel()
{
  CurveSegmentsContainer& curves = *GetTemplateCurveSegmentsContainer();
  CurveSegmentRoot& ring = AddRing(curves, kMitralAnnulus);
  Label(*ring.GetChildSegment(0), 0, {1.0f / 3, 2.0f / 3});
  Label(*ring.GetChildSegment(1), 3, {1.0f / 3, 2.0f / 3});
  AddLineToFixedEnd(curves, {0.2f, 0, 0.75f}, {0.4f, 0, 0});
  AddLineToFixedEnd(curves, {0.8f, 0, 0.75f}, {0.6f, 0, 0});
  InitializeDataStructures(0);
}

SaddleRingCurveModel::SaddleRingCurveModel()
{
  CurveSegmentRoot& ring = AddRing(*GetTemplateCurveSegmentsContainer(), kSaddleRing);
  Label(*ring.GetChildSegment(0), 0, {0.08f, 0.1f, 0.9f, 0.92f});
  Label(*ring.GetChildSegment(1), 5, {0.49f, 0.51f});
  InitializeDataStructures(0);
}

} // namespace vesk
