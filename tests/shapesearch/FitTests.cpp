#include "mesh/GeodesicSphere.h"
#include "mesh/InteractiveTriangleMesh.h"
#include "shapesearch/MeshRelaxation.h"
#include "shapesearch/PoseFit.h"
#include "shapesearch/ShapeFit.h"
#include "tests/support/Capture.h"

#include <vnl/algo/vnl_qr.h>

#include <numbers>
#include <random>

namespace vesk
{
namespace
{

using Vector = vnl_vector<double>;

TriangleMesh Ellipsoid(unsigned int frequency)
{
  TriangleMesh mesh = GeodesicSphere(frequency);
  for (Point3D& point : mesh.points)
    point = MakePoint(100 + 75 * point[0], -40 + 60 * point[1], 55 * point[2]);
  return mesh;
}

double LargestDistance(std::span<const Point3D> a, std::span<const Point3D> b)
{
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    const double distance = a[i].EuclideanDistanceTo(b[i]);
    largest = std::isnan(distance) ? INFINITY : std::max(largest, distance);
  }
  return largest;
}

TEST(FitSimilarity, RecoversAKnownPoseAndIgnoresPointsWithoutWeight)
{
  const Matrix3D turn =
    AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, -2, 3), 20 * std::numbers::pi / 180).matrix;
  const AffineTransform3D truth{turn * 1.3, MakeVector(5, -8, 13)};

  const auto points = Ellipsoid(1).points;
  std::vector<Vector3D> displacements;
  for (const Point3D& point : points)
    displacements.push_back(truth.TransformPoint(point) - point);

  const auto expectTruth = [&](const std::optional<AffineTransform3D>& fit) {
    ASSERT_TRUE(fit);
    EXPECT_LT((fit->matrix - truth.matrix).GetVnlMatrix().absolute_value_max(), 1e-9);
    EXPECT_LT((fit->offset - truth.offset).GetNorm(), 1e-9);
  };
  expectTruth(FitSimilarity(points, displacements));

  // Points 0 and 3 are opposite, so the centroid of the rest is that of all.
  std::vector<float> weights(points.size(), 0.5f);
  weights[0] = weights[3] = 0;
  displacements[0].Fill(500);
  expectTruth(FitSimilarity(points, displacements, weights));
}

TEST(FitSimilarity, GivesNothingWhereThePoseIsUndetermined)
{
  const auto points = Ellipsoid(1).points;
  std::vector<Vector3D> toOnePoint;
  for (const Point3D& point : points)
    toOnePoint.push_back(MakePoint(0.1, 70.7, 0.3) - point);

  EXPECT_FALSE(FitSimilarity(points, toOnePoint));
  EXPECT_FALSE(FitSimilarity(std::vector(points.size(), MakePoint(0.1, 70.7, 0.3)), toOnePoint));
  EXPECT_FALSE(FitSimilarity(points, std::vector(points.size(), Vector3D(1.0)), std::vector(points.size(), 0.0f)));
}

TEST(ShapeFit, RecoversKnownParametersFromAScaledTarget)
{
  std::mt19937 random(3);
  vnl_matrix<double> directions(30, 4);
  std::ranges::generate(directions, [&] { return std::normal_distribution<>()(random); });
  const vnl_matrix<double> basis = vnl_qr<double>(directions).Q();
  const Vector mean = basis.get_column(0);
  const vnl_matrix<double> components = basis.get_n_columns(1, 3);
  const Vector start(3, 3, std::array{0.02, 0.0, -0.01}.data());
  const Vector truth(3, 3, std::array{-0.05, 0.03, 0.04}.data());
  const Vector current = mean + components * start;
  const Vector target = (mean + components * truth) * 1.7;

  EXPECT_LT((start + ShapeFit(mean, components).Step(current, target).value() - truth).inf_norm(), 1e-9);

  // An even weight of 0.5 halves the residual and the first component, and the result is divided by 0.5.
  Vector expected = truth - start;
  expected[0] *= 2;
  EXPECT_LT((ShapeFit(mean, components, std::vector(10, 0.5f)).Step(current, target).value() - expected).inf_norm(),
            1e-9);

  EXPECT_FALSE(ShapeFit(mean, components).Step(current, Vector(30, 0.0)));
  EXPECT_FALSE(ShapeFit(mean, components, std::vector(10, 0.0f)).Step(current, target));
}

TEST(ShapeLimits, ClampMoreTightlyAtCoarseResolutions)
{
  for (const auto& [resolution, deviations] : {std::pair{0, 2.5}, {1, 2.5}, {2, 2.0}, {3, 2.0}, {4, 1.0}, {9, 1.0}})
  {
    Vector parameters(1, -2.5 * 0.2);
    ClampShapeParameters(parameters, Vector(1, 0.04), resolution);
    EXPECT_DOUBLE_EQ(parameters[0], -deviations * 0.2) << resolution;
  }
}

TEST(ShapeLimits, ScaleBackToTheChiSquareQuantile)
{
  const std::tuple<int, double, double, std::string> cases[] = {
    {5, 11.0, 11.0, ""},
    {5, 22.2, 11.1, "Rescaling b\n"},
    {35, 70.0, 49.8, "Warning: Too many free parameters - estimating chi2 threshold...\nRescaling b\n"}};
  for (const auto& [count, before, after, text] : cases)
  {
    const test::StreamCapture output(std::cout);
    Vector parameters(count, std::sqrt(4 * before / count));
    LimitShapeByChiSquare(parameters, Vector(count, 4.0));
    EXPECT_NEAR(parameters.squared_magnitude() / 4, after, 1e-4);
    EXPECT_EQ(output.Text(), text);
  }
}

TEST(Relax, ReachesTheTargetsWithoutSpringsAndRestsAtTheRestShape)
{
  const TriangleMesh rest = Ellipsoid(4);
  const auto edges = MakeInteractiveMesh(rest)->GetEdges();
  const auto targets = GeodesicSphere(4).points;
  EXPECT_LT(LargestDistance(Relax(rest.points, targets, rest.points, edges, {0.1, 0.0, 10}), targets), 1e-9);
  EXPECT_LT(LargestDistance(Relax(rest.points, rest.points, rest.points, edges, {0.1, 0.25, 10}), rest.points), 1e-9);
}

TEST(Relax, PullsADoubledEdgeTogetherAndSkipsOneWithoutLength)
{
  const std::vector<itk::MeshEdge> edge{{0, 1}};
  const std::vector rest{MakePoint(0, 0, 0), MakePoint(4, 0, 0)};
  const std::vector doubled{MakePoint(0, 0, 0), MakePoint(8, 0, 0)};
  const std::vector collapsed{MakePoint(1, 0, 0), MakePoint(1, 0, 0)};
  EXPECT_EQ(Relax(doubled, doubled, rest, edge, {0, 0.25, 1}),
            (std::vector{MakePoint(0.5, 0, 0), MakePoint(7.5, 0, 0)}));
  EXPECT_EQ(Relax(collapsed, collapsed, rest, edge, {0, 0.25, 1}), collapsed);
}

TEST(Relax, UnfoldsAHingeAboutItsCentroid)
{
  // With weight 1 each wing of a right-angled fold turns by 45°, which lays both into the plane y + z = 0.
  const std::vector<itk::MeshEdge> hinge{{0, 1, 2, 3}};
  const std::vector flat{MakePoint(0, 0, 0), MakePoint(1, 0, 0), MakePoint(0, 2, 0), MakePoint(0, -2, 0)};
  const std::vector folded{MakePoint(0, 0, 0), MakePoint(1, 0, 0), MakePoint(0, 2, 0), MakePoint(0, 0, 2)};
  const double r = std::numbers::sqrt2;
  const std::vector expected{MakePoint(0, 0.5, 0.5), MakePoint(1, 0.5, 0.5), MakePoint(0, 0.5 + r, 0.5 - r),
                             MakePoint(0, 0.5 - r, 0.5 + r)};
  EXPECT_LT(LargestDistance(Relax(folded, folded, flat, hinge, {0, 1, 1}), expected), 1e-12);

  const test::StreamCapture output(std::cout);
  const std::vector huge{MakePoint(0, 0, 0), MakePoint(1, 0, 0), MakePoint(0, 2000, 0), MakePoint(0, 0, 2000)};
  EXPECT_EQ(Relax(huge, huge, flat, hinge, {0, 1, 1}), huge);
  EXPECT_EQ(output.Text(), "Problem: Move too large! (1 bend left out)\n");

  // In each of three steps; a caller that counts them gets no line.
  EXPECT_EQ(Relax(huge, huge, flat, hinge, {0, 1, 3}), huge);
  EXPECT_THAT(output.Text(), testing::EndsWith("\nProblem: Move too large! (3 bends left out)\n"));
  std::size_t count = 1;
  Relax(huge, huge, flat, hinge, {0, 1, 3, &count});
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::ranges::count(output.Text(), '\n'), 2);
}

TEST(Relax, SmoothsNoiseAwayAtTheSchedulesSpringWeight)
{
  const TriangleMesh rest = Ellipsoid(8);
  std::mt19937 random(4);
  std::vector<Point3D> noisy = rest.points;
  for (Point3D& point : noisy)
  {
    for (double& coordinate : point)
      coordinate += std::normal_distribution<>(0, 0.05)(random);
  }

  ASSERT_GT(LargestDistance(noisy, rest.points), 0.15);
  const auto relaxed = Relax(noisy, noisy, rest.points, MakeInteractiveMesh(rest)->GetEdges(), {0, 0.25, 40});
  EXPECT_LT(LargestDistance(relaxed, rest.points), 0.05);
}

} // namespace
} // namespace vesk
