#include "platform/data/BoundingObject.h"
#include "platform/data/PlaneGeometry.h"
#include "tests/support/Capture.h"

#include <numbers>

namespace vesk
{
namespace
{

using test::ThrowsError;

MATCHER_P3(IsAt, x, y, z, "")
{
  return std::hypot(arg[0] - x, arg[1] - y, arg[2] - z) < 1e-9;
}

/// Index x runs along world y in steps of 2, index y along x in steps of 3, index z along z in steps of 4: a mirror.
Geometry3D::Pointer SwappedAxes()
{
  const auto geometry = Geometry3D::New();
  geometry->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(3, 0, 0), MakeVector(0, 0, 4)), MakeVector(10, 20, 30)});
  return geometry;
}

TEST(AffineTransform3D, TurnsAboutALineAndComposesRightToLeft)
{
  const auto turn = AffineTransform3D::Rotation(MakePoint(1, 1, 0), MakeVector(0, 0, 5), std::numbers::pi / 2);
  const AffineTransform3D shift{.offset = MakeVector(1, 0, 0)};
  EXPECT_THAT(turn.TransformPoint(MakePoint(2, 1, 7)), IsAt(1, 2, 7));
  EXPECT_THAT((turn * shift).TransformPoint(MakePoint(2, 1, 7)), IsAt(1, 3, 7));

  const AffineTransform3D sheared{MatrixFromColumns(MakeVector(1, 2, 3), MakeVector(0, -1, 4), MakeVector(5, 6, 0)),
                                  MakeVector(7, 8, 9)};
  EXPECT_THAT(sheared.GetInverse().TransformPoint(MakePoint(13, 15, 16)), IsAt(1, 1, 1));
}

TEST(Geometry3D, SpacingRescalesTheAxesAndKeepsTheirDirections)
{
  const auto geometry = SwappedAxes();
  EXPECT_THAT(geometry->GetSpacing(), IsAt(2, 3, 4));
  EXPECT_THAT(geometry->WorldToIndex(MakePoint(16, 22, 42)), IsAt(1, 2, 3));

  geometry->SetSpacing(MakeVector(1, 10, 100));
  EXPECT_THAT(geometry->IndexToWorld(MakePoint(1, 2, 3)), IsAt(30, 21, 330));

  geometry->SetBounds({0, 4, 0, 1, 0, 1});
  geometry->SetExtentInMM(0, 2);
  EXPECT_THAT(geometry->GetAxisVector(0), IsAt(0, 2, 0));
  EXPECT_THAT(geometry->GetOrigin(), IsAt(10, 20, 30));
}

TEST(Geometry3D, RefusesWhatCannotBeInverted)
{
  const auto geometry = SwappedAxes();
  const auto flat = MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(1, 1, 0));
  EXPECT_THAT([&] { geometry->SetSpacing(MakeVector(1, 0, 1)); }, ThrowsError("positive"));
  EXPECT_THAT([&] { geometry->SetSpacing(MakeVector(1, -1, 1)); }, ThrowsError("positive"));
  EXPECT_THAT([&] { geometry->SetOrigin(MakePoint(0, NAN, 0)); }, ThrowsError("finite"));
  EXPECT_THAT([&] { geometry->SetIndexToWorldTransform({flat}); }, ThrowsError("invertible"));
  EXPECT_EQ(geometry->GetIndexToWorldTransform(), SwappedAxes()->GetIndexToWorldTransform());
}

TEST(Geometry3D, AnImageReachesHalfAVoxelBeyondItsOuterCentres)
{
  const auto geometry = SwappedAxes();
  geometry->SetBounds({0, 5, 0, 2, 0, 1});
  geometry->SetImageGeometry(true);

  EXPECT_THAT(geometry->GetCornerPoint(true, true, true), IsAt(8.5, 19, 28));
  EXPECT_THAT(geometry->GetCornerPoint(false, true, true), IsAt(8.5, 29, 28));
  EXPECT_THAT(geometry->GetWorldBoundingBox().maximum, IsAt(14.5, 29, 32));
  EXPECT_THAT(geometry->GetCenter(), IsAt(11.5, 24, 30));

  EXPECT_EQ(geometry->WorldToVoxel(MakePoint(8.4, 21, 30)), (Index3D{{1, -1, 0}}));
  EXPECT_TRUE(geometry->IsInside(MakePoint(8.6, 19, 31.9)));
  EXPECT_FALSE(geometry->IsInside(MakePoint(10, 29, 30)));
  EXPECT_FALSE(geometry->IsInside(MakePoint(NAN, 20, 30)));
}

TEST(PlaneGeometry, MeasuresInMillimetresAlongItsEdges)
{
  const auto plane = PlaneGeometry::New();
  plane->InitializePlane(MakePoint(5, 1, 1), MakeVector(0, 30, 0), MakeVector(0, 0, 7));

  const Point3D point = MakePoint(2, 4, -3);
  EXPECT_DOUBLE_EQ(plane->SignedDistance(point), -3);
  EXPECT_DOUBLE_EQ(plane->Distance(point), 3);
  EXPECT_THAT(plane->Project(point), IsAt(5, 4, -3));
  EXPECT_NEAR(plane->Map(point).EuclideanDistanceTo(MakePoint(3, -4)), 0, 1e-12);
  EXPECT_THAT(plane->Clone()->Map(MakePoint(3, -4)), IsAt(5, 4, -3));

  plane->InitializePlane(MakePoint(0, 0, 0), MakeVector(0, -3, 4));
  EXPECT_THAT(plane->GetNormal(), IsAt(0, -0.6, 0.8));
  EXPECT_THAT([&] { plane->InitializePlane(point, MakeVector(0, 0, 0)); }, ThrowsError("plane"));
}

TEST(TimeSlicedGeometry, RepeatsItsLastStepEvenlyInTime)
{
  const auto first = SwappedAxes();
  first->SetTimeBounds({100, 140});
  const auto steps = TimeSlicedGeometry::New();
  EXPECT_EQ(steps->GetTimeBounds(), kAllTime);

  steps->InitializeEvenlyTimed(first, 3);
  EXPECT_EQ(steps->GetGeometry3D(1)->GetTimeBounds(), (TimeBounds{140, 180}));
  EXPECT_EQ(steps->GetTimeBounds(), (TimeBounds{100, 220}));

  steps->GetGeometry3D(2)->Translate(MakeVector(0, 0, 50));
  EXPECT_THAT(steps->GetBoundingBox().minimum, IsAt(10, 20, 30));
  EXPECT_THAT(steps->GetBoundingBox().maximum, IsAt(13, 22, 84));
  EXPECT_THAT([&] { steps->GetGeometry3D(3); }, ThrowsError("no time step 3"));
}

TEST(BaseData, CopiesGeometriesAndOnlyGrows)
{
  const auto data = Cuboid::New();
  data->Expand(3);
  data->Expand(2);
  const auto geometry = SwappedAxes();
  data->SetGeometry(geometry);
  geometry->SetIdentity();
  data->SetGeometry(data->GetGeometry(1));
  data->Initialize();

  ASSERT_EQ(data->GetTimeSteps(), 3u);
  EXPECT_THAT(data->GetGeometry(2)->GetOrigin(), IsAt(10, 20, 30));
  EXPECT_EQ(data->GetGeometry(2)->GetTimeBounds(), (TimeBounds{2, 3}));

  const auto before = data->GetMTime();
  data->GetGeometry(2)->SetIdentity();
  EXPECT_GT(data->GetMTime(), before);
}

TEST(BoundingObject, TakesOverTheBoxOfAGeometry)
{
  const auto cuboid = Cuboid::New();
  const auto ellipsoid = Ellipsoid::New();
  cuboid->FitGeometry(SwappedAxes());
  ellipsoid->FitGeometry(SwappedAxes());

  EXPECT_THAT(cuboid->GetGeometry()->GetOrigin(), IsAt(11.5, 21, 32));
  EXPECT_THAT(cuboid->GetGeometry()->GetCornerPoint(0), IsAt(10, 20, 30));
  EXPECT_TRUE(cuboid->IsInside(MakePoint(13, 22, 34)));
  EXPECT_FALSE(cuboid->IsInside(MakePoint(13.01, 21, 32)));
  EXPECT_TRUE(ellipsoid->IsInside(MakePoint(13, 21, 32)));
  EXPECT_FALSE(ellipsoid->IsInside(MakePoint(12.8, 21.8, 32)));
}

TEST(BoundingObject, ScalingAddsToTheRadiusAndRecoversFromZero)
{
  const auto sphere = Ellipsoid::New();
  double radius = 1;
  for (const double wanted : {7.0, 0.0, 2.5})
  {
    PointOperation scale(OpSCALE, MakePoint(wanted - radius, wanted - radius, wanted - radius));
    sphere->GetGeometry()->ExecuteOperation(&scale);
    radius = wanted;
    EXPECT_NEAR(sphere->GetGeometry()->GetSpacing()[1], wanted, 1e-5);
  }
}

} // namespace
} // namespace vesk
