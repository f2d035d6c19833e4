#include "curves/data/ParametricSpline.h"
#include "tests/curves/CurveFixtures.h"
#include "tests/support/Capture.h"

namespace vesk::test
{
namespace
{

using testing::ElementsAre;

std::vector<float> ScalarsOf(const SubdivisionCurve* curve)
{
  std::vector<float> scalars;
  for (const auto& record : curve->GetCurveData(0)->CastToSTLContainer())
    scalars.push_back(record.scalar);
  return scalars;
}

TEST(SubdivisionCurve, SixteenPointsOfACircleGiveThatCircle)
{
  const auto curve = FourPointSubdivisionCurve::New();
  curve->ClosedOn();
  AddCircle(*curve->GetControlPoints(), 16, 20);

  ASSERT_EQ(PointsOf(curve).size(), 512u);
  for (const CurvePoint& point : PointsOf(curve))
    EXPECT_NEAR(point.GetVectorFromOrigin().GetNorm(), 20, 0.012);
  EXPECT_THAT(curve->GetGeometry()->GetBounds(), ElementsAre(-30, 30, -30, 30, -0.75, 0.75));
}

TEST(SubdivisionCurve, HasThirtyTwoPointsForEachStretchAndFollowsItsClosedFlagOnANewAlpha)
{
  const auto curve = FourPointSubdivisionCurve::New();
  for (unsigned i = 0; i < 4; ++i)
    curve->GetControlPoints()->SetPoint(i, MakePoint(i, i * i, 0));
  EXPECT_EQ(PointsOf(curve).size(), 3u * 32 + 1);

  // Closing does not rebuild; the next rebuild must make room for the closing stretch.
  curve->ClosedOn();
  curve->SetAlpha(0.5);
  EXPECT_EQ(PointsOf(curve).size(), 4u * 32);
  EXPECT_THAT(PointsOf(curve)[3 * 32], IsAt(3, 9, 0));
}

TEST(SubdivisionCurve, InsertsOnTheLagrangeCubic)
{
  const std::array points{MakePoint(0, 0, 0), MakePoint(1, 2, 0), MakePoint(9, 3, 1), MakePoint(10, -4, 5)};
  for (const double alpha : {0.0, 0.5, 1.0})
  {
    SCOPED_TRACE(alpha);
    const auto curve = FourPointSubdivisionCurve::New();
    curve->SetNumberOfSubdivisions(1);
    std::array<double, 4> knots{};
    for (unsigned i = 0; i < 4; ++i)
    {
      curve->GetControlPoints()->SetPoint(i, points[i]);
      knots[i] = i ? knots[i - 1] + std::pow(points[i].EuclideanDistanceTo(points[i - 1]), alpha) : 0;
    }
    curve->SetAlpha(alpha);

    Point3D expected = MakePoint(0, 0, 0);
    for (unsigned i = 0; i < 4; ++i)
    {
      double weight = 1;
      for (unsigned j = 0; j < 4; ++j)
        weight *= i == j ? 1 : ((knots[1] + knots[2]) / 2 - knots[j]) / (knots[i] - knots[j]);
      expected += points[i].GetVectorFromOrigin() * weight;
    }
    EXPECT_THAT(PointsOf(curve)[3], IsNear(expected, 1e-5));
    EXPECT_TRUE(std::isfinite(PointsOf(curve)[1][0] + PointsOf(curve)[5][0])) << "the doubled ends have no length";
  }
}

TEST(SubdivisionCurve, RunsThroughItsPointsInTheOrderOfTheirIds)
{
  const auto curve = FourPointSubdivisionCurve::New();
  curve->GetControlPoints()->SetPoint(7, MakePoint(32, 16, 0));
  EXPECT_EQ(curve->GetCurvePointSet(0), nullptr);
  curve->GetControlPoints()->SetPoint(2, MakePoint(0, 0, 0));
  curve->GetControlPoints()->SetPoint(5, MakePoint(16, 0, 0));

  ASSERT_EQ(PointsOf(curve).size(), 65u);
  EXPECT_THAT(PointsOf(curve)[16], IsAt(7, -1, 0)) << "(8 p0 + 9 p1 - p2) / 16";
  EXPECT_THAT(PointsOf(curve)[64], IsAt(32, 16, 0));
  EXPECT_EQ(curve->GetCurveData(0)->ElementAt(63).controlPoint, 1);
  EXPECT_EQ(curve->GetCurveData(0)->ElementAt(64).scalar, 7);

  curve->ClosedOn();
  curve->SetAlpha(0.5);
  EXPECT_EQ(PointsOf(curve).size(), 96u);
}

TEST(SubdivisionCurve, PaintsByLengthWhereItHasAList)
{
  const auto curve = FourPointSubdivisionCurve::New();
  curve->SetNumberOfSubdivisions(1);
  const auto table = SubdivisionCurve::DelimiterTable::New();
  table->InsertElement(0, SubdivisionCurve::DelimitersByLabel::New());
  table->ElementAt(0)->InsertElement(0, SubdivisionCurve::DelimiterList::New());
  table->ElementAt(0)->ElementAt(0)->CastToSTLContainer() = {{0.5f, 3.0f}, {1.0f, 7.0f}};
  curve->SetPointDelimiters(table);
  for (unsigned i = 0; i < 4; ++i)
    curve->GetControlPoints()->SetPoint(i, MakePoint(i, 0, 0), {.id = i < 2 ? 0u : 9u});
  EXPECT_THAT(ScalarsOf(curve), ElementsAre(3, 3, 7, 7, 9, 9, 9));

  curve->SetDataModeToUserDefined();
  curve->GetCurveData(0)->ElementAt(0).scalar = 42;
  curve->RebuildAllSubdivisions();
  EXPECT_EQ(ScalarsOf(curve)[0], 42);
}

TEST(SubdivisionCurve, TakesTheTimeStepsThatItsPointsGainAndGivesThemItsOwn)
{
  const auto curve = FourPointSubdivisionCurve::New();
  curve->SetNumberOfSubdivisions(1);
  for (unsigned t = 0; t < 3; ++t)
    for (unsigned i = 0; i < 4; ++i)
    {
      const double radius = (i < 2 ? 10.0 : -10.0) - t;
      curve->GetControlPoints()->SetPoint(i, MakePoint(i % 2 ? 0 : radius, i % 2 ? radius : 0, 0), t);
    }
  ASSERT_EQ(curve->GetTimeSteps(), 3u);
  curve->GetControlPoints()->SetPoint(1, MakePoint(0, 20, 5), 2);
  EXPECT_THAT(PointsOf(curve, 2)[2], IsAt(0, 20, 5));
  EXPECT_THAT(PointsOf(curve, 1)[2], IsAt(0, 9, 0));
  EXPECT_THAT(curve->GetGeometry(2)->GetBounds()[5], testing::DoubleNear(5 + 5 * 0.25, 1e-6));

  curve->Expand(5);
  EXPECT_EQ(curve->GetControlPoints()->GetTimeSteps(), 5u);
  const auto oneStep = TimeSlicedGeometry::New();
  oneStep->InitializeEvenlyTimed(Geometry3D::New(), 1);
  curve->SetGeometry(oneStep);
  EXPECT_EQ(curve->GetTimeSteps(), 5u);
  curve->GetControlPoints()->SetPoint(0, MakePoint(1, 2, 3), 6);
  EXPECT_EQ(curve->GetTimeSteps(), 7u);
}

TEST(SubdivisionCurve, RefusesMoreSubdivisionsThanItsFilesMayHold)
{
  const auto curve = FourPointSubdivisionCurve::New();
  AddCircle(*curve->GetControlPoints(), 3, 1);
  curve->SetNumberOfSubdivisions(SubdivisionCurve::kMostSubdivisions);
  EXPECT_EQ(PointsOf(curve).size(), 2u << 20 | 1);
  EXPECT_THAT([&] { curve->SetNumberOfSubdivisions(28); }, ThrowsError("at most 20 subdivisions"));
  EXPECT_EQ(curve->GetNumberOfSubdivisions(), 20u);
}

TEST(Curve, ItsPointSetMayOutliveIt)
{
  const PointSet::Pointer ofCurve = FourPointSubdivisionCurve::New()->GetControlPoints();
  const PointSet::Pointer ofSpline = ParametricSpline::New()->GetPointSet();
  AddCircle(*ofCurve, 3, 1);
  AddCircle(*ofSpline, 3, 1);
  EXPECT_EQ(ofCurve->GetSize() + ofSpline->GetSize(), 6u);
}

TEST(ParametricSpline, OpenIsTheClampedCubicOverChordLength)
{
  const auto spline = ParametricSpline::New();
  spline->GetPointSet()->SetPoint(0, MakePoint(0, 0, 0));
  spline->GetPointSet()->SetPoint(1, MakePoint(3, 0, 0));
  EXPECT_FALSE(spline->IsValidCurve(0));
  spline->GetPointSet()->SetPoint(2, MakePoint(3, 4, 0));

  EXPECT_TRUE(spline->IsValidCurve(0));
  EXPECT_FALSE(spline->IsValidCurve(1));
  EXPECT_EQ(spline->GetRangeMin(0), 0);
  EXPECT_EQ(spline->GetRangeMax(0), 7);
  EXPECT_THAT(spline->Evaluate(1.5, 0), IsAt(33.0 / 28, -27.0 / 112, 0));
}

TEST(ParametricSpline, ClosedCoversExactlyOneTurn)
{
  const auto spline = ParametricSpline::New();
  spline->ClosedOn();
  AddCircle(*spline->GetPointSet(), 12, 10);

  const float from = spline->GetRangeMin(0), to = spline->GetRangeMax(0);
  EXPECT_NEAR(to - from, 12 * 20 * std::sin(15 * kDegree), 1e-4);
  EXPECT_THAT(spline->Evaluate(from, 0), IsAt(10, 0, 0));
  EXPECT_THAT(spline->Evaluate(to, 0), IsAt(10, 0, 0));
  for (float s = from; s < to; s += 0.25f)
    EXPECT_NEAR(spline->Evaluate(s, 0).GetVectorFromOrigin().GetNorm(), 10, 0.07);
}

} // namespace
} // namespace vesk::test
