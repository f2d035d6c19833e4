#include "platform/data/PlaneGeometry.h"
#include "tests/curves/CurveFixtures.h"
#include "tests/support/Capture.h"

#include <numeric>
#include <random>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::Pair;

/// Rodrigues' formula.
Vector3D Turned(const Vector3D& v, const Vector3D& unitAxis, double angle)
{
  return v * std::cos(angle) + itk::CrossProduct(unitAxis, v) * std::sin(angle) +
         unitAxis * ((unitAxis * v) * (1 - std::cos(angle)));
}

Point3D TurnedAboutZ(const Point3D& point, double degrees, double scale)
{
  return MakePoint(0, 0, 0) + Turned(point.GetVectorFromOrigin(), MakeVector(0, 0, 1), degrees * kDegree) * scale;
}

std::vector<std::pair<int, int>> EndsOfChildren(const CurveSegment& segment)
{
  std::vector<std::pair<int, int>> ends;
  for (unsigned i = 0; const CurveSegment* child = segment.GetChildSegment(i); ++i)
    ends.emplace_back(child->GetStartingPointId(), child->GetEndPointId());
  return ends;
}

TEST(CurveSegment, SubPointsSplitItIntoChildren)
{
  auto curves = CurveSegmentsContainer::New();
  const auto ring = CurveSegmentRoot::New(), line = CurveSegmentRoot::New();
  curves->AddCurveSegmentRoot(ring);
  curves->AddCurveSegmentRoot(line);
  const CurvePoint anywhere(1.0f);

  ring->ClosedOn();
  ring->InsertSubPoint(0, anywhere);
  EXPECT_THAT(EndsOfChildren(*ring), ElementsAre(Pair(0, 0)));
  ring->InsertSubPoint(1, anywhere);
  EXPECT_THAT(EndsOfChildren(*ring), ElementsAre(Pair(0, 1), Pair(1, 0)));
  EXPECT_EQ(ring->SetStartingPoint(anywhere), -1);

  line->SetStartingPoint(anywhere);
  line->SetEndPoint(anywhere);
  const CurveSegment::Pointer dropped = line->GetChildSegment(0);
  line->InsertSubPoint(1, anywhere);
  EXPECT_THAT(EndsOfChildren(*line), ElementsAre(Pair(2, 0), Pair(0, 4), Pair(4, 3)));
  EXPECT_EQ(dropped->GetParentSegment(), nullptr);

  curves = nullptr;
  EXPECT_THAT([&] { line->GetStartingPoint(); }, ThrowsError("in no container"));
}

TEST(CurveSegment, ARunOfSubPointsGivesTheIdsAndChildrenOfSingleInserts)
{
  struct Case
  {
    bool closed;
    unsigned before, from, count; // sub-points inserted singly first; where the run starts, and its length
  };
  for (const auto [closed, before, from, count] :
       {Case{true, 0, 0, 5}, Case{false, 0, 0, 5}, Case{false, 3, 1, 4}, Case{true, 4, 1, 2}, Case{true, 2, 4, 1}})
  {
    SCOPED_TRACE(testing::Message() << closed << before << from << count);
    const auto build = [&](bool asRun) {
      const auto curves = CurveSegmentsContainer::New();
      const auto root = CurveSegmentRoot::New();
      curves->AddCurveSegmentRoot(root);
      if (closed)
        root->ClosedOn();
      else
      {
        root->SetStartingPoint(CurvePoint(0.0f));
        root->SetEndPoint(CurvePoint(9.0f));
      }
      for (unsigned i = 0; i < before; ++i)
        root->InsertSubPoint(i, CurvePoint(1.0f + i));
      std::vector<CurvePoint> run;
      for (unsigned k = 0; k < count; ++k)
        run.emplace_back(5.0f + k);
      if (asRun)
        root->InsertSubPoints(from, run);
      else
        for (unsigned k = 0; k < count; ++k)
          root->InsertSubPoint(from + k, run[k]);

      std::vector<int> ids;
      for (unsigned i = 0; i < root->GetNumberOfSubPoints(); ++i)
        ids.push_back(root->GetSubPointId(i));
      return std::tuple(ids, EndsOfChildren(*root), curves->GetAnchor0(), curves->GetAnchor1());
    };
    EXPECT_EQ(build(true), build(false));
  }
}

TEST(CurveModel, PlacesTheMitralTemplateBetweenTwoPoints)
{
  const auto ring = PlacedRing();
  EXPECT_THAT(ring->GetPoint(2, 0), IsAt(20, -5, 3));
  EXPECT_EQ(PointsOf(ring->GetSubdivisionCurve(1)).size(), 33u);
  EXPECT_THAT(PointsOf(ring->GetSubdivisionCurve(2)).front(), IsAt(26, 0, -15));
  EXPECT_FALSE(ring->IsInteractable(17) || ring->IsInteractable(19));
  EXPECT_TRUE(ring->HasPoint(0, 15) && ring->HasPoint(1, 17) && !ring->HasPoint(0, 16));
  EXPECT_THAT(ring->GetGeometry()->GetBoundingBox().minimum, IsAt(5, -9, -19.5));

  const std::vector<CurvePoint>& curve = PointsOf(ring->GetSubdivisionCurve(0));
  ASSERT_EQ(curve.size(), 512u);
  for (int k = 0; const int id : {0, 4, 3, 5, 2, 7, 6, 8, 1, 11, 10, 12, 9, 14, 13, 15})
    EXPECT_EQ(curve[32 * k++], ring->GetPoint(id, 0));

  // The labels split the ring into two halves at the anchors, and each half into thirds by length.
  std::array<double, 6> lengthOfLabel{};
  std::array<int, 6> pointsOfLabel{};
  for (std::size_t i = 0; i < curve.size(); ++i)
  {
    const auto label = ring->GetSubdivisionCurve(0)->GetCurveData(0)->ElementAt(i).scalar;
    lengthOfLabel.at(label) += curve[i].EuclideanDistanceTo(curve[(i + 1) % curve.size()]);
    ++pointsOfLabel.at(label);
  }
  EXPECT_NEAR(lengthOfLabel[0] + lengthOfLabel[1] + lengthOfLabel[2], 26.358, 0.002);
  EXPECT_NEAR(lengthOfLabel[3] + lengthOfLabel[4] + lengthOfLabel[5], 35.504, 0.002);
  for (int label = 0; const int points : {88, 79, 89, 84, 87, 85})
    EXPECT_NEAR(pointsOfLabel[label++], points, 1);
}

TEST(CurveModel, LabelsTheSaddleRingAtItsDelimiters)
{
  const auto ring = PlacedRing<SaddleRingCurveModel>();
  const std::vector<CurvePoint>& curve = PointsOf(ring->GetSubdivisionCurve(0));
  ASSERT_EQ(curve.size(), 8u * 32);

  std::array<double, 8> lengthOfLabel{};
  for (std::size_t i = 0; i < curve.size(); ++i)
    lengthOfLabel.at(ring->GetSubdivisionCurve(0)->GetCurveData(0)->ElementAt(i).scalar) +=
      curve[i].EuclideanDistanceTo(curve[(i + 1) % curve.size()]);
  const double firstHalf = std::accumulate(lengthOfLabel.begin(), lengthOfLabel.begin() + 5, 0.0);
  const double secondHalf = std::accumulate(lengthOfLabel.begin() + 5, lengthOfLabel.end(), 0.0);

  // Each label may gain or lose about one chord, a 128th of its half.
  for (int label = 0; const double share : {0.08, 0.02, 0.8, 0.02, 0.08, 0.49, 0.02, 0.49})
  {
    EXPECT_NEAR(lengthOfLabel[label] / (label < 5 ? firstHalf : secondHalf), share, 1.5 / 128) << label;
    ++label;
  }
}

TEST(CurveModel, PlacesNothingWithoutAFrameOrADirection)
{
  const auto model = SaddleRingCurveModel::New();
  model->PlaceModel(MakePoint(0, 0, 0), MakePoint(1, 0, 0), 0);
  SetIdentityFrame(*model);
  model->PlaceModel(MakePoint(1, 2, 3), MakePoint(1, 2, 3), 0);
  model->PlaceModel(MakePoint(1, 2, 3), MakePoint(1, 2, 9), 0);
  model->MovePoint(0, MakeVector(1, 1, 1), 0);

  EXPECT_FALSE(model->HasModel(0) || model->IsModelUserDefined(0) || model->HasModel(7));
  EXPECT_EQ(model->GetNumberOfPoints(0), 0u);
  EXPECT_EQ(model->GetSortedPointSet(5), nullptr);
}

TEST(CurveModel, PlacedPointsKeepTheIdsOfAnyTemplate)
{
  const auto model = CurveModel::New();
  const auto ring = CurveSegmentRoot::New(), line = CurveSegmentRoot::New();
  model->GetTemplateCurveSegmentsContainer()->AddCurveSegmentRoot(ring);
  model->GetTemplateCurveSegmentsContainer()->AddCurveSegmentRoot(line);
  ring->ClosedOn();
  ring->InsertSubPoint(0, MakePoint(0, 0, 0));
  ring->InsertSubPoint(1, MakePoint(1, 0, 0));
  line->SetStartingPoint(MakePoint(2, 0, 0));
  line->SetEndPoint(MakePoint(3, 0, 0));
  model->InitializeDataStructures(0);
  SetIdentityFrame(*model);
  model->PlaceModel(MakePoint(0, 0, 0), MakePoint(10, 0, 0), 0);

  EXPECT_THAT(PointsOf(model), ElementsAre(IsAt(0, 0, 0), IsAt(10, 0, 0), IsAt(20, 0, 0), IsAt(30, 0, 0)));
}

TEST(CurveModel, FindsTheNearestPointWithinReach)
{
  const auto ring = PlacedRing();
  const auto axial = PlaneGeometry::New();
  EXPECT_EQ(ring->SearchPoint(MakePoint(20, -5, 3), 0, -1, nullptr, 0), 2);
  EXPECT_EQ(ring->SearchPoint(MakePoint(20, -5, 4), 1, -1, nullptr, 0), -1);
  EXPECT_EQ(ring->SearchPoint(MakePoint(20, -5, 99), 1, -1, axial, 0), 2);
  EXPECT_EQ(ring->SearchPoint(MakePoint(20, -5, 3), 1, 0, nullptr, 0), -1);
  EXPECT_EQ(ring->SearchPoint(MakePoint(20, -5, 3), 1, -1, nullptr, 1), -1);
}

TEST(CurveModel, AMovedAnchorTurnsAndScalesEverything)
{
  const std::pair<Vector3D, Point3D> cases[] = {{MakeVector(-20, 40, 0), MakePoint(20, 20, 6)},
                                                {MakeVector(20, 0, 0), MakePoint(30, -10, 6)},
                                                {MakeVector(0, 0, 0), MakePoint(20, -5, 3)},
                                                {MakeVector(-40, 0, 0), MakePoint(0, 5, 3)}};
  for (const auto& [delta, point2] : cases)
  {
    SCOPED_TRACE(delta);
    const auto ring = PlacedRing();
    ring->SetInteractionMode(CurveModel::kHierarchicalInteraction);
    ring->MovePoint(1, delta, 0);
    EXPECT_THAT(ring->GetPoint(2, 0), IsNear(point2, 1e-4));
    EXPECT_THAT(ring->GetAnchor0Point(0), IsAt(10, 0, 0));
    EXPECT_THAT(ring->GetAnchor1Point(0), IsNear(MakePoint(30, 0, 0) + delta, 1e-4));
  }
}

TEST(CurveModel, AnAnchorThatStartsOrEndsOnItsPivotMovesAlone)
{
  // Anchor 1 is the pivot of anchor 0. Dropped on it, anchor 0 used to fold every other point onto it for good.
  const Point3D anchor0 = MakePoint(-250, 140, 310);
  const struct
  {
    Vector3D pivot, delta; ///< from anchor 0
  } cases[] = {
    {MakeVector(0, 0, 0), MakeVector(5, 0, 0)},      {MakeVector(1e-40, 0, 0), MakeVector(5, 0, 0)},
    {MakeVector(1e-4, 0, 0), MakeVector(5, 0, 0)},   {MakeVector(20, 0, 0), MakeVector(20, 0, 0)},
    {MakeVector(20, 0, 0), MakeVector(20, 2e-4, 0)}, {MakeVector(0, 20, 0), MakeVector(0, 20, 0)},
  };
  for (const auto& [pivot, delta] : cases)
  {
    SCOPED_TRACE(testing::Message() << pivot << ' ' << delta);
    const CurveModel::Pointer ring = MitralAnnulusCurveModel::New();
    SetIdentityFrame(*ring);
    ring->PlaceModel(anchor0, anchor0 + MakeVector(20, 0, 0), 0);
    ring->GetAnchor1Point(0) = CurvePoint(anchor0 + pivot);
    const std::vector<CurvePoint> before = PointsOf(ring);
    ring->SetInteractionMode(CurveModel::kHierarchicalInteraction);
    ring->MovePoint(0, CurveVector(delta), 0);
    ring->RebuildCurve(0);

    EXPECT_THAT(Widen(ring->GetAnchor0Point(0)), IsNear(anchor0 + delta, 1e-4));
    for (int id = 1; id < std::ssize(before); ++id)
      EXPECT_EQ(ring->GetPoint(id, 0), before[id]) << id;
    EXPECT_TRUE(std::isfinite(ring->GetGeometry(0)->GetBounds()[1]));
  }
}

TEST(CurveModel, AGeometryOfOneStepServesEveryStep)
{
  const auto ring = PlacedRing(3);
  ring->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 2);
  const auto scan = Geometry3D::New();
  scan->SetOrigin(MakePoint(-100, 50, 200));
  const auto oneStep = TimeSlicedGeometry::New();
  oneStep->InitializeEvenlyTimed(scan, 1);
  ring->SetGeometry(oneStep);
  EXPECT_EQ(ring->GetTimeSteps(), 3u);

  ring->MovePoint(2, MakeVector(0, -5, 0), 2);
  ring->RebuildCurve(2);
  ring->RebuildCurves();
  EXPECT_THAT(ring->GetGeometry(2)->IndexToWorld(Widen(ring->GetPoint(2, 2))), IsAt(-80, 40, 203));

  ring->GetTimeSlicedGeometry()->InitializeEvenlyTimed(scan, 1);
  EXPECT_NO_THROW(ring->RebuildCurves());
  EXPECT_EQ(ring->GetTimeSteps(), 3u);
}

TEST(CurveModel, AMovedPointTakesAlongOnlyWhatHangsOnIt)
{
  const auto movedIds = [](unsigned mode, int id) {
    const auto ring = PlacedRing();
    const std::vector<CurvePoint> before = PointsOf(ring);
    ring->SetInteractionMode(mode);
    ring->MovePoint(id, MakeVector(1, -2, 3), 0);
    std::vector<int> ids;
    for (int i = 0; i < std::ssize(before); ++i)
      if (before[i] != ring->GetPoint(i, 0))
        ids.push_back(i);
    return ids;
  };
  EXPECT_THAT(movedIds(0, 2), ElementsAre(2));
  EXPECT_THAT(movedIds(1, 2), ElementsAre(2, 3, 4, 5, 6, 7, 8));
  EXPECT_THAT(movedIds(1, 20), ElementsAre());
}

TEST(PoseInterpolation, FollowsTheScrew)
{
  std::mt19937 random(1);
  const auto uniform = [&](double from, double to) { return std::uniform_real_distribution(from, to)(random); };
  const auto anywhere = [&] { return MakeVector(uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)); };

  // About the first two axes, the changes of the frame's axes cancel.
  std::vector axes{MakeVector(1, -1, 0), MakeVector(1, 1, -2), MakeVector(0, 0, 1)};
  std::generate_n(std::back_inserter(axes), 200, anywhere);
  for (Vector3D axis : axes)
  {
    SCOPED_TRACE(axis);
    axis.Normalize();
    const double angle = uniform(5, 175) * kDegree, slide = uniform(-20, 20), alpha = uniform(0, 1);
    const Vector3D centre = anywhere(), origin = anywhere();
    const auto poseAt = [&](double fraction) {
      Pose pose;
      pose.origin =
        MakePoint(0, 0, 0) + centre + Turned(origin - centre, axis, fraction * angle) + axis * (fraction * slide);
      for (CurveVector& frameAxis : pose.axes)
        frameAxis = Turned(Widen(frameAxis), axis, fraction * angle);
      return pose;
    };

    const Pose pose = PoseInterpolationFilter::EvaluateScrew(poseAt(0), poseAt(1), alpha);
    EXPECT_THAT(pose.origin, IsNear(Widen(poseAt(alpha).origin), 1e-2));
    for (int i = 0; i < 3; ++i)
      EXPECT_LT((pose.axes[i] - poseAt(alpha).axes[i]).GetNorm(), 1e-4);
  }
}

TEST(PoseInterpolation, TurnsAQuarterAboutZHalfway)
{
  const auto& [x, y, z] = Pose().axes;
  const Pose start{MakePoint(1, 0, 0), {x, y, z}};
  const Pose end{MakePoint(0, 1, 0), {y, -x, z}};
  const Pose half = PoseInterpolationFilter::EvaluateScrew(start, end, 0.5f);
  EXPECT_THAT(half.origin, IsAt(std::sqrt(0.5), std::sqrt(0.5), 0));
  EXPECT_THAT(MakePoint(0, 0, 0) + Widen(half.axes[0]), IsAt(std::sqrt(0.5), std::sqrt(0.5), 0));
  EXPECT_THAT(MakePoint(0, 0, 0) + Widen(half.axes[2]), IsAt(0, 0, 1));

  const Pose still = PoseInterpolationFilter::EvaluateScrew(start, start, 0.3f);
  EXPECT_THAT(still.origin, IsAt(1, 0, 0));
  EXPECT_THAT(MakePoint(0, 0, 0) + Widen(still.axes[1]), IsAt(0, 1, 0));
}

TEST(PoseInterpolation, AFrameThatOnlyGrowsMovesInAStraightLine)
{
  // Rounding makes a turn of 1e-17 out of some of these.
  for (int a = 1; a < 9; ++a)
    for (int b = 1; b < 9; ++b)
      for (const float growth : {3.0f, 5.0f, 7.0f})
      {
        const Pose start{MakePoint(0, 0, 0), {MakeVector(a, b, 1), MakeVector(-b, a, 2), MakeVector(1, -3, a)}};
        const auto& [x, y, z] = start.axes;
        const Pose end{MakePoint(40, -20, 8), {x * growth, y * growth, z * growth}};
        EXPECT_THAT(PoseInterpolationFilter::EvaluateScrew(start, end, 0.25f).origin, IsAt(10, -5, 2));
      }
}

TEST(CurveModel, CanBePlacedAgainAfterItWasCleared)
{
  const auto ring = PlacedRing(3);
  ring->Clear();
  EXPECT_FALSE(ring->HasModel(0));
  EXPECT_EQ(ring->GetSubdivisionCurve(0)->GetCurvePointSet(0), nullptr);

  SetIdentityFrame(*ring);
  ring->PlaceModel(MakePoint(0, 0, 0), MakePoint(20, 0, 0), 0);
  EXPECT_THAT(PointsOf(ring->GetSubdivisionCurve(0))[4 * 32], IsAt(10, -5, 3));
}

TEST(CurveModel, CarriesFramesRoundTheCycle)
{
  const auto model = CurveModel::New();
  model->Expand(10);
  const auto& [x, y, z] = Pose().axes;
  model->SetLocalCoordinateSystem(MakePoint(12, 0, 0), x, y, z, 6);
  EXPECT_THAT(model->GetLocalOrigin(0), IsAt(12, 0, 0));

  SetIdentityFrame(*model, 2);
  for (unsigned t = 0; const double expected : {4, 2, 0, 3, 6, 9, 12, 10, 8, 6})
    EXPECT_THAT(model->GetLocalOrigin(t++), IsAt(expected, 0, 0));
}

TEST(CurveModel, TurnsAndScalesBetweenUserDefinedSteps)
{
  struct Case
  {
    double firstDegrees, turnDegrees, scale;
  };
  for (const auto [first, turn, scale] : {Case{0, 40, 1.5}, Case{170, 20, 1}})
  {
    SCOPED_TRACE(first);
    const auto model = MitralAnnulusCurveModel::New();
    model->Expand(10);
    SetIdentityFrame(*model);
    const auto place = [&](unsigned t, double degrees, double factor) {
      model->PlaceModel(TurnedAboutZ(MakePoint(10, 0, 0), degrees, factor),
                        TurnedAboutZ(MakePoint(10, 0, 0), degrees, 3 * factor), t);
    };
    place(2, first, 1);
    EXPECT_FALSE(model->HasModel(3));
    place(6, first + turn, scale);

    for (const auto& [t, share] : {std::pair{4u, 0.5}, {7u, 5.0 / 6}, {9u, 0.5}, {1u, 1.0 / 6}})
      for (int id = 0; id < 20; ++id)
        EXPECT_THAT(model->GetPoint(id, t),
                    IsNear(TurnedAboutZ(Widen(model->GetPoint(id, 2)), share * turn, 1 + share * (scale - 1)), 1e-3));
    EXPECT_EQ(PointsOf(model->GetSubdivisionCurve(0), 9).size(), 512u);
  }
}

TEST(CurveModel, ReportsAFlatFrameAndStillInterpolates)
{
  const auto model = PlacedRing(3);
  model->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 2);
  const CurveVector x = MakeVector(1, 0, 0);
  model->SetLocalCoordinateSystem(MakePoint(0, 0, 0), x, x, x, 1);

  const StreamCapture errors(std::cerr);
  model->ComputeModelInterpolations();
  EXPECT_EQ(errors.Text(), "Error in model interpolation: Transform not invertible!!\n");
  EXPECT_TRUE(model->HasModel(1));
}

} // namespace
} // namespace vesk::test
