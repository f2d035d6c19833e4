#include "phantoms/BrainSurface.h"
#include "registration/IterativeClosestPointTransform.h"
#include "tests/support/Capture.h"

#include <vnl/vnl_quaternion.h>

#include <cmath>
#include <numbers>
#include <random>

namespace
{

using Icp = IterativeClosestPointTransform;
using PointSet = Icp::PointSetType;
using Point = itk::Point<double, 3>;
using testing::EndsWith;
using testing::HasSubstr;
using vesk::test::StreamCapture;

PointSet::Pointer RandomPoints(double centre, unsigned count = 200)
{
  std::mt19937 random(1);
  std::uniform_real_distribution<double> unit(-0.5, 0.5);
  auto points = PointSet::New();
  for (unsigned id = 0; id < count; ++id)
    points->SetPoint(id, Point{{centre + 60 * unit(random), centre + 50 * unit(random), centre + 40 * unit(random)}});
  return points;
}

/// Turned about z, scaled and shifted, and in reverse order so that equal identifiers say nothing.
PointSet::Pointer Moved(const PointSet& points, double degrees, double scale)
{
  const double cosine = scale * std::cos(degrees * std::numbers::pi / 180);
  const double sine = scale * std::sin(degrees * std::numbers::pi / 180);
  auto moved = PointSet::New();
  for (unsigned id = 0; id < points.GetNumberOfPoints(); ++id)
  {
    const Point p = points.GetPoint(points.GetNumberOfPoints() - 1 - id);
    moved->SetPoint(id,
                    Point{{cosine * p[0] - sine * p[1] + 1.5, sine * p[0] + cosine * p[1] - 1, scale * p[2] + 0.8}});
  }
  return moved;
}

double RmsToPartners(const Icp::TransformType& transform, const PointSet& moving, const PointSet& fixed)
{
  const auto count = moving.GetNumberOfPoints();
  double sum = 0;
  for (unsigned id = 0; id < count; ++id)
    sum += transform.TransformPoint(moving.GetPoint(id)).SquaredEuclideanDistanceTo(fixed.GetPoint(count - 1 - id));
  return std::sqrt(sum / count);
}

TEST(IterativeClosestPoint, MapsTheMovingPointsOntoTheirPartners)
{
  const struct
  {
    int kind;
    std::string transformClass;
    double degrees, scale, largestRms;
  } cases[] = {{0, "TranslationTransform", 0, 1, 0.01},
               {1, "Rigid3DTransform", 3, 1, 0.01},
               {2, "Similarity3DTransform", 3, 1.03, 0.01},
               {3, "AffineTransform", 3, 1.03, 0.3}};
  const StreamCapture printed(std::cout);
  for (const auto& c : cases)
    for (const double centre : {0.0, 30.0})
    {
      SCOPED_TRACE(testing::Message() << c.transformClass << " at " << centre);
      const auto fixed = RandomPoints(centre);
      const auto moving = Moved(*fixed, c.degrees, c.scale);
      const auto transform = Icp::ComputeTransform(moving, fixed, c.kind);
      EXPECT_EQ(transform->GetNameOfClass(), c.transformClass);
      EXPECT_LT(RmsToPartners(*transform, *moving, *fixed), c.largestRms);
    }
}

using Vector = itk::Vector<double, 3>;
using Matrix = itk::Matrix<double, 3, 3>;

using vesk::MakeVector;

Matrix Turn(double degrees, const Vector& axis)
{
  return Matrix(vnl_quaternion<double>(axis.GetVnlVector().normalize(), degrees * std::numbers::pi / 180)
                  .rotation_matrix_transpose()
                  .transpose());
}

/// x ↦ centre + matrix (x − centre) + translation
struct Motion
{
  Matrix matrix;
  Vector translation;

  Point Undo(const Point& point, const Point& centre) const
  {
    return centre + Matrix(matrix.GetInverse()) * (point - centre - translation);
  }
};

TEST(IterativeClosestPoint, FindsAKnownMotionWhereverTheCloudLies)
{
  constexpr double kNoise = 0.3; // mm, in each coordinate of the moving points
  const Matrix turn = Turn(4, MakeVector(1, 2, 2));
  const Matrix shear(
    vnl_matrix_fixed<double, 3, 3>(std::array{1.04, 0.02, 0.0, 0.0, 0.97, 0.03, 0.01, 0.0, 1.02}.data()));
  const Vector shift = MakeVector(3, -2, 4);
  const struct
  {
    int kind;
    Motion motion;
    unsigned count;
  } cases[] = {{Icp::Translation, {Matrix::GetIdentity(), shift}, 500},
               {Icp::Rigid, {turn, shift}, 500},
               {Icp::Rigid, {turn, shift}, 10000},
               {Icp::Similarity, {turn * 1.04, shift}, 500},
               {Icp::Affine, {shear * turn, shift}, 2000}};

  const StreamCapture printed(std::cout);
  double errorAtOrigin = 0;
  for (const auto& c : cases)
    for (const double distance : {0.0, 100.0, 1000.0})
    {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.count << " points " << distance << " mm away");
      const Point centre = Point() + MakeVector(0.6, -0.8, 0.3) * distance;
      const std::vector<Point> surface = vesk::phantoms::BrainSurfacePoints(c.count, centre);

      // The moving points are the fixed ones before the motion, in another order and with noise.
      std::mt19937 random(2);
      std::normal_distribution<double> noise(0, kNoise);
      auto fixed = PointSet::New();
      auto moving = PointSet::New();
      for (unsigned id = 0; id < c.count; ++id)
      {
        fixed->SetPoint(id, surface[id]);
        moving->SetPoint(id, c.motion.Undo(surface[c.count - 1 - id], centre) +
                               MakeVector(noise(random), noise(random), noise(random)));
      }

      const auto transform = Icp::ComputeTransform(moving, fixed, c.kind);
      // The fit averages the noise of many points, and should move each point far more truly than the noise.
      double squaredError = 0;
      for (const Point& point : surface)
        squaredError += transform->TransformPoint(c.motion.Undo(point, centre)).SquaredEuclideanDistanceTo(point);
      const double error = std::sqrt(squaredError / c.count);
      EXPECT_LT(error, kNoise / 3);
      if (distance == 0)
        errorAtOrigin = error;
      EXPECT_NEAR(error, errorAtOrigin, 1e-4);
    }
}

TEST(IterativeClosestPoint, ARigidFitDoesNotScale)
{
  const StreamCapture printed(std::cout);
  const auto fixed = RandomPoints(0);
  const auto transform = Icp::ComputeTransform(Moved(*fixed, 3, 1.03), fixed, Icp::Rigid);
  const vnl_matrix<double> matrix(transform->GetParameters().data_block(), 3, 3);
  EXPECT_TRUE((matrix * matrix.transpose()).is_identity(1e-12));
  EXPECT_FALSE(matrix.is_identity(0.01));
}

TEST(IterativeClosestPoint, UnusablePointsGiveAnErrorAndTheIdentity)
{
  const auto good = RandomPoints(0);
  const auto notFinite = RandomPoints(0);
  notFinite->SetPoint(7, Point(NAN));
  for (const PointSet::Pointer& bad : {PointSet::Pointer(), PointSet::New(), notFinite})
    for (const auto& [moving, fixed] : {std::pair(bad, good), std::pair(good, bad)})
    {
      const StreamCapture printed(std::cout);
      EXPECT_NE(Icp::ComputeTransform(moving, fixed, Icp::Rigid), nullptr);
      EXPECT_THAT(printed.Text(), HasSubstr("itk::ExceptionObject"));
      EXPECT_THAT(printed.Text(), EndsWith("Solution = [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0]\n"));
    }
}

PointSet::Pointer PointsOf(const std::vector<Point>& points)
{
  auto set = PointSet::New();
  for (unsigned id = 0; id < points.size(); ++id)
    set->SetPoint(id, points[id]);
  return set;
}

/// Points at `centre` + u `first` + v `second` for u and v in a square of 10 mm, or on a line of 10 mm when `second`
/// is zero.
PointSet::Pointer Sheet(const Point& centre, const Vector& first, const Vector& second, unsigned count = 200)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(-5, 5);
  std::vector<Point> points;
  for (unsigned id = 0; id < count; ++id)
    points.push_back(centre + first * unit(random) + second * unit(random));
  return PointsOf(points);
}

TEST(IterativeClosestPoint, PointsThatCannotFixTheFitGiveAnErrorAndTheIdentity)
{
  const Vector across = MakeVector(0.6, 0.48, 0.64), along = MakeVector(-0.8, 0.36, 0.48), none{0.0};
  const Vector shift = MakeVector(0.2, 0.1, -0.1);
  for (const double distance : {0.0, 1000.0})
  {
    const Point centre = Point() + MakeVector(0.6, -0.8, 0.3) * distance;
    auto cloud = PointsOf(vesk::phantoms::BrainSurfacePoints(500, centre));
    const auto shifted = [&](const PointSet::Pointer& points) {
      auto moved = PointSet::New();
      for (unsigned id = 0; id < points->GetNumberOfPoints(); ++id)
        moved->SetPoint(id, points->GetPoint(id) + shift);
      return moved;
    };
    const auto line = Sheet(centre, across, none), sheet = Sheet(centre, across, along);
    const struct
    {
      int kind;
      PointSet::Pointer moving, fixed;
      std::string error;
    } cases[] = {
      {Icp::Affine, Sheet(centre, across, along, 11), sheet, "at least 12 moving points"},
      // A turn about the line, or a shear off the plane, would map the points as well; so would any at one place.
      {Icp::Affine, sheet, shifted(sheet), "moving points lie on a plane or a line"},
      {Icp::Rigid, Sheet(centre, none, none, 20), cloud, "moving points lie on a line or at one place"},
      {Icp::Rigid, line, shifted(line), "moving points lie on a line or at one place"},
      {Icp::Similarity, line, shifted(line), "moving points lie on a line or at one place"},
      {Icp::Rigid, cloud, line, "fixed points that the moving points meet lie on a line or at one place"},
    };
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.error << " at " << distance << " mm");
      const StreamCapture printed(std::cout);
      const auto transform = Icp::ComputeTransform(c.moving, c.fixed, c.kind);
      EXPECT_THAT(printed.Text(), HasSubstr(c.error));
      for (const Point& point : {centre, centre + across * 50})
        EXPECT_EQ(transform->TransformPoint(point), point);
    }
  }
}

TEST(IterativeClosestPoint, AnUnknownKindGivesAnErrorAndNull)
{
  const StreamCapture printed(std::cout);
  EXPECT_EQ(Icp::ComputeTransform(RandomPoints(0), RandomPoints(0), 4), nullptr);
  EXPECT_THAT(printed.Text(), HasSubstr("Transform is not present"));
  EXPECT_THAT(printed.Text(), EndsWith("Solution = []\n"));
}

} // namespace
