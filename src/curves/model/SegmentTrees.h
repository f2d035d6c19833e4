#pragma once

// The walks over trees of curve segments by which a curve model is placed, edited and turned into smooth curves.

#include "curves/data/SubdivisionCurve.h"
#include "curves/model/CurveSegmentsContainer.h"

#include <functional>

namespace vesk
{

/// Whether the curve passes through the point on this segment.
bool FindPoint(const CurveSegment& segment, int id);

/// How many points the curve passes through.
std::size_t CountControlPoints(const CurveSegmentRoot& root);

/// Whether the two have the same curves, split and supported in the same way.
bool HaveSameStructure(const CurveSegmentsContainer& a, const CurveSegmentsContainer& b);

using PointBlend = std::function<CurvePoint(const CurvePoint& ofA, const CurvePoint& ofB)>;

/// Gives `target` the ids and the structure of `pattern`, the labelling of `a`, and for each point the blend of its
/// counterparts in `a` and `b`. Those two must have the structure of `pattern`.
void BlendCurves(const CurveSegmentsContainer& pattern, const CurveSegmentsContainer& a,
                 const CurveSegmentsContainer& b, const PointBlend& blend, CurveSegmentsContainer& target);

/// Turns and scales what hangs on point `id`, so that it follows when that point is moved by `delta` afterwards.
///
/// A segment that ends at the point turns about its other end; for an anchor, whole curves turn about the other anchor.
void MoveDependentPoints(CurveSegmentsContainer& curves, int id, const CurveVector& delta);

/// Writes the curve's points in the order in which it passes them, each labelled with the index of the list in
/// `delimiters` that paints its stretch.
void TraverseModel(const CurveSegmentRoot& root, PointSet::PointsContainer& points,
                   PointSet::PointDataContainer& records, SubdivisionCurve::DelimitersByLabel& delimiters);

} // namespace vesk
