#include "curves/model/SegmentTrees.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace vesk
{
namespace
{

auto Children(auto& segment)
{
  return std::views::iota(0u, segment.GetNumberOfChildSegments()) |
         std::views::transform([&segment](unsigned i) -> auto& { return *segment.GetChildSegment(i); });
}

bool IsOpenRoot(const CurveSegment& segment)
{
  return segment.GetLevel() == 0 && !segment.IsClosed();
}

std::size_t CountPointsBeforeEnd(const CurveSegment& segment)
{
  std::size_t count = segment.GetNumberOfChildSegments() == 0 ? 1 + segment.GetNumberOfSupportPoints() : 0;
  for (const CurveSegment& child : Children(segment))
    count += CountPointsBeforeEnd(child);
  return count;
}

bool HaveSameBranches(const CurveSegment& a, const CurveSegment& b)
{
  return a.GetNumberOfSubPoints() == b.GetNumberOfSubPoints() &&
         a.GetNumberOfSupportPoints() == b.GetNumberOfSupportPoints() &&
         std::ranges::equal(Children(a), Children(b), HaveSameBranches);
}

void BlendSegment(const CurveSegment& a, const CurveSegment& b, const PointBlend& blend, CurveSegment& target)
{
  for (unsigned i = 0; i < a.GetNumberOfSubPoints(); ++i)
    target.SetSubPoint(i, blend(a.GetSubPoint(i), b.GetSubPoint(i)));
  for (unsigned i = 0; i < a.GetNumberOfChildSegments(); ++i)
    BlendSegment(*a.GetChildSegment(i), *b.GetChildSegment(i), blend, *target.GetChildSegment(i));
  for (unsigned i = 0; i < a.GetNumberOfSupportPoints(); ++i)
    target.SetSupportPoint(i, blend(a.GetSupportPoint(i), b.GetSupportPoint(i)));
  if (const CurveSegmentProperty* property = a.GetCurveSegmentProperty())
    target.SetCurveSegmentProperty(property->CreateCopy());
}

Vector3D AnyPerpendicular(const Vector3D& vector)
{
  const bool leansToX = std::abs(vector[0]) > std::abs(vector[1]);
  return itk::CrossProduct(vector, leansToX ? MakeVector(0, 1, 0) : MakeVector(1, 0, 0));
}

/// Nearer than this, a point gives no direction from its pivot, but the rounding of the two. It is far below what a
/// scan resolves, and far above the rounding of single-precision millimetres within a metre of the origin.
constexpr double kShortestLeverMM = 1e-3;

/// The least turn, with the scaling, about `pivot` that takes `moving` to `moving + delta`. None when the moving point
/// starts or ends (nearly) on the pivot: the scaling would grow without bound, or fold every point onto the pivot for
/// good.
AffineTransform3D SimilarityAbout(const Point3D& pivot, const Point3D& moving, const Vector3D& delta)
{
  const Vector3D before = moving - pivot, after = before + delta;
  if (!(before.GetNorm() >= kShortestLeverMM) || !(after.GetNorm() >= kShortestLeverMM))
    return {};

  const Vector3D axis = itk::CrossProduct(before, after);
  const double angle = std::atan2(axis.GetNorm(), before * after);
  const Matrix3D turn =
    AffineTransform3D::Rotation(pivot, axis.GetNorm() > 0 ? axis : AnyPerpendicular(before), angle).matrix;
  return AffineTransform3D::About(pivot, turn * (after.GetNorm() / before.GetNorm()));
}

/// One move of one point, passed on to the segments that depend on it.
struct HierarchicalMove
{
  CurveSegmentsContainer& curves;
  int id;
  Vector3D delta;

  void FindAndMovePointRecursively(CurveSegment& segment) const
  {
    if (const int pivot = PivotOn(segment); pivot != -1)
      ApplyTransform(segment, SimilarityAbout(Widen(curves.GetPoint(pivot)), Widen(curves.GetPoint(id)), delta));
    else
      for (CurveSegment& child : Children(segment))
        FindAndMovePointRecursively(child);
  }

  /// −1 when the segment as a whole does not hang on the moved point.
  int PivotOn(const CurveSegment& segment) const
  {
    const int start = segment.GetStartingPointId(), end = segment.GetEndPointId();
    if (start != end && (id == start || id == end))
      return id == start ? end : start;
    if (id == curves.GetAnchor0() || id == curves.GetAnchor1())
      return id == curves.GetAnchor0() ? curves.GetAnchor1() : curves.GetAnchor0();
    return -1;
  }

  void ApplyTransform(CurveSegment& segment, const AffineTransform3D& similarity) const
  {
    const auto carry = [&](int other) {
      if (other != id)
        curves.GetPoint(other) = similarity.TransformPoint(Widen(curves.GetPoint(other)));
    };
    if (IsOpenRoot(segment))
    {
      carry(segment.GetStartingPointId());
      carry(segment.GetEndPointId());
    }
    for (unsigned i = 0; i < segment.GetNumberOfSubPoints(); ++i)
      if (const int sub = segment.GetSubPointId(i); sub != curves.GetAnchor0() && sub != curves.GetAnchor1())
        carry(sub);
    for (CurveSegment& child : Children(segment))
      ApplyTransform(child, similarity);
    for (unsigned i = 0; i < segment.GetNumberOfSupportPoints(); ++i)
      carry(segment.GetSupportPointId(i));
  }
};

/// Appends the upper parameter and the scalar of each leaf piece, where the property covers `from` to `to`.
void TraverseCurveSegmentProperty(const CurveSegmentProperty& property, SubdivisionCurve::DelimiterList& pieces,
                                  float from, float to)
{
  if (property.GetNumberOfSegments() < 2)
  {
    pieces.CastToSTLContainer().emplace_back(to, property.GetScalar());
    return;
  }
  float lower = from;
  for (unsigned i = 0; i < property.GetNumberOfSegments(); ++i)
  {
    const float upper = property.GetDelimiter(i) * (to - from) + from;
    TraverseCurveSegmentProperty(*property.GetChildSegmentProperty(i), pieces, lower, upper);
    lower = upper;
  }
}

struct Traversal
{
  PointSet::PointsContainer& points;
  PointSet::PointDataContainer& records;
  SubdivisionCurve::DelimitersByLabel& delimiters;
  unsigned pointIndex = 0;
  unsigned propertyIndex = 0;

  /// A segment's property hides those of its children, but not those of its grandchildren.
  void Visit(const CurveSegment& segment, bool skipProperty)
  {
    const CurveSegmentProperty* property = skipProperty ? nullptr : segment.GetCurveSegmentProperty();
    const unsigned label = propertyIndex;
    if (property)
      TraverseCurveSegmentProperty(*property, NewList(label), 0.0f, 1.0f);

    if (segment.GetNumberOfChildSegments() == 0)
    {
      Append(segment.GetStartingPoint(), label);
      for (unsigned i = 0; i < segment.GetNumberOfSupportPoints(); ++i)
        Append(segment.GetSupportPoint(i), label);
    }
    for (const CurveSegment& child : Children(segment))
      Visit(child, property != nullptr);
    if (IsOpenRoot(segment))
      Append(segment.GetEndPoint(), label);

    if (property)
      ++propertyIndex;
  }

  SubdivisionCurve::DelimiterList& NewList(unsigned label)
  {
    auto& lists = delimiters.CastToSTLContainer();
    if (label >= lists.size())
      lists.resize(label + 1);
    return *(lists[label] = SubdivisionCurve::DelimiterList::New());
  }

  void Append(const CurvePoint& point, unsigned label)
  {
    points[pointIndex] = point;
    records[pointIndex++] = {.id = label};
  }
};

} // namespace

bool FindPoint(const CurveSegment& segment, int id)
{
  if (segment.GetNumberOfChildSegments() > 0)
    return std::ranges::any_of(Children(segment), [id](const CurveSegment& child) { return FindPoint(child, id); });

  for (unsigned i = 0; i < segment.GetNumberOfSupportPoints(); ++i)
    if (segment.GetSupportPointId(i) == id)
      return true;
  return id == segment.GetStartingPointId() || id == segment.GetEndPointId();
}

std::size_t CountControlPoints(const CurveSegmentRoot& root)
{
  return CountPointsBeforeEnd(root) + (root.IsClosed() ? 0 : 1);
}

bool HaveSameStructure(const CurveSegmentsContainer& a, const CurveSegmentsContainer& b)
{
  return std::ranges::equal(a.GetCurves(), b.GetCurves(), [](const auto& ofA, const auto& ofB) {
    return ofA.first == ofB.first && ofA.second->IsClosed() == ofB.second->IsClosed() &&
           HaveSameBranches(*ofA.second, *ofB.second);
  });
}

void BlendCurves(const CurveSegmentsContainer& pattern, const CurveSegmentsContainer& a,
                 const CurveSegmentsContainer& b, const PointBlend& blend, CurveSegmentsContainer& target)
{
  target.SetAnchor0(pattern.GetAnchor0());
  target.SetAnchor1(pattern.GetAnchor1());
  target.AddMissingCurves(pattern);
  for (const auto& [curveId, patternRoot] : pattern.GetCurves())
  {
    const CurveSegmentRoot& ofA = *a.GetCurveSegmentRoot(curveId);
    const CurveSegmentRoot& ofB = *b.GetCurveSegmentRoot(curveId);
    CurveSegmentRoot& root = *target.GetCurveSegmentRoot(curveId);
    root.CopyCurveEnds(*patternRoot);
    root.CopyCurveStructure(patternRoot);
    if (!root.IsClosed())
    {
      root.SetStartingPoint(blend(ofA.GetStartingPoint(), ofB.GetStartingPoint()));
      root.SetEndPoint(blend(ofA.GetEndPoint(), ofB.GetEndPoint()));
    }
    BlendSegment(ofA, ofB, blend, root);
  }
}

void MoveDependentPoints(CurveSegmentsContainer& curves, int id, const CurveVector& delta)
{
  const HierarchicalMove move{curves, id, Widen(delta)};
  for (const auto& [curveId, root] : curves.GetCurves())
    move.FindAndMovePointRecursively(*root);
}

void TraverseModel(const CurveSegmentRoot& root, PointSet::PointsContainer& points,
                   PointSet::PointDataContainer& records, SubdivisionCurve::DelimitersByLabel& delimiters)
{
  Traversal{points, records, delimiters}.Visit(root, /*skipProperty=*/false);
}

} // namespace vesk
